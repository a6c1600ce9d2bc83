// A button drawn from pictures: one face for each state (up, under the mouse,
// pressed, disabled, disabled while pressed), taken from the shared images.
// Its size is its faces' unless a caption is drawn beside the face.
//
// A button in a group (GroupIndex above 0) stays down when clicked and
// releases the other buttons of its group among its siblings; with
// AllowAllUp a click on the pressed button releases it, so every button of
// the group may be up.
#pragma once

#include "engine/ZynResources.h"

#include <QAbstractButton>
#include <QColor>
#include <functional>

class TZynPictureButton : public QAbstractButton {
    Q_OBJECT

public:
    using FaceSource = std::function<QPixmap(TZynButtonFace)>;

    // Caption is what the button says (also its accessible text).
    TZynPictureButton(const QString &Caption, FaceSource Faces, QWidget *Parent = nullptr);
    // A face of item Item of the button list with the caption drawn on it,
    // at Size (the item's own size when not given).
    static FaceSource ImageFaces(int Item, const QString &Caption, QSize Size = {});

    // Other pictures; the size stays until the caller changes it.
    void SetFaces(FaceSource Faces);
    TZynButtonFace CurrentFace() const;
    QSize sizeHint() const override;

    // --- Groups ---------------------------------------------------------------
    // 0: a plain push button.
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Index);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Allow) { FAllowAllUp = Allow; }
    // Pressed (a grouped button that stays down).
    bool IsDown() const { return isChecked(); }
    // Sets the state without a click: releasing the group's others when
    // pressed, no signal.
    void SetDown(bool Down);

    // --- A caption beside the face ---------------------------------------------
    // At or above 0: the face is drawn at the top left and the caption in the
    // button's font at this horizontal offset, top-aligned, not shifted when
    // the button is down; the face then carries no caption. Below 0 (the
    // default): the caption is part of the face.
    int CaptionOffset() const { return FCaptionOffset; }
    void SetCaptionOffset(int Offset);
    // The colour of a caption beside the face; a disabled button greys it
    // unless Greyed is off.
    QColor CaptionColor() const { return FCaptionColor; }
    void SetCaptionColor(const QColor &Color);
    bool GreyedWhenDisabled() const { return FGreyed; }
    void SetGreyedWhenDisabled(bool Greyed);
    // The colour the caption is drawn in now.
    QColor ShownCaptionColor() const;

    // A dotted frame round the button: the keys act on it (the tick box
    // of a choice whose Space ticks it), though the focus is its owner's.
    // A button that holds the keys itself wears the frame too.
    bool KeyMark() const { return FKeyMark; }
    void SetKeyMark(bool Mark);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void nextCheckState() override;

private:
    void ReleaseGroup();

    FaceSource FFaces;
    bool FHot = false;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    int FCaptionOffset = -1;
    QColor FCaptionColor = Qt::black;
    bool FGreyed = true;
    bool FKeyMark = false;
};
