// A button drawn from pictures: one face for each state (up, under the mouse,
// pressed, disabled), taken from the shared images. Its size is its faces'.
#pragma once

#include "engine/ZynResources.h"

#include <QAbstractButton>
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

protected:
    void paintEvent(QPaintEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    FaceSource FFaces;
    bool FHot = false;
};
