// A picture button with four faces (normal, disabled, pressed, mouse-over)
// taken from an image strip; its caption names it and is never drawn. The
// palettes of the equation editor and of the drawing graphs use it; a
// checkable one shows its pressed face while checked. One that holds the
// keys wears the dotted frame of DrawKeyMark.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <array>
#include <functional>

class QPainter;

// The dotted frame, inside R, of a control that holds the keys.
void DrawKeyMark(QPainter &P, const QRect &R, const QColor &Colour);

class TKivImageButton : public QAbstractButton {
public:
    enum Face { fNormal = 0, fDisabled = 1, fPressed = 2, fMouseOver = 3 };

    explicit TKivImageButton(QWidget *parent = nullptr);

    // Faces cut from the strip (square faces of the strip's height, or of
    // `faceWidth` when given); sizes the button to a face.
    void SetFaces(const QImage &strip, std::array<int, 4> indices, int faceWidth = 0);
    // The same, with the strip made only when a face is first needed (the
    // button painted or its faces asked for): the faces of a palette that
    // never shows are never drawn. The button takes the face size now.
    void SetFaces(std::function<QImage()> strip, std::array<int, 4> indices, QSize faceSize);
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &caption) { FCaption = caption; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    bool MouseOverEffect() const { return FMouseOverEffect; }
    void SetMouseOverEffect(bool on) { FMouseOverEffect = on; }
    // The face the button shows now.
    Face CurrentFace() const;
    const QImage &FaceImage(Face face) const
    {
        MakeFaces();
        return FFaces[face];
    }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void MakeFaces() const;

    mutable std::array<QImage, 4> FFaces;
    // A strip still to be cut into the faces.
    mutable std::function<QImage()> FStrip;
    std::array<int, 4> FIndices{};
    QSize FFaceSize;
    QString FCaption;
    int FTag = 0;
    bool FMouseOverEffect = true;
    bool FHover = false;
};
