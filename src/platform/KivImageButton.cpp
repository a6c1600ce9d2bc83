#include "platform/KivImageButton.h"

#include <QPainter>

TKivImageButton::TKivImageButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    resize(27, 27);
}

void TKivImageButton::SetFaces(const QImage &strip, std::array<int, 4> indices, int faceWidth)
{
    const int w = faceWidth > 0 ? faceWidth : strip.height();
    for (int i = 0; i < 4; ++i)
        FFaces[i] = strip.copy(indices[i] * w, 0, w, strip.height());
    resize(w, strip.height());
    update();
}

TKivImageButton::Face TKivImageButton::CurrentFace() const
{
    if (!isEnabled())
        return fDisabled;
    // A checked button (a tool held down in a group) shows its pressed face.
    if (isDown() || isChecked())
        return fPressed;
    if (FMouseOverEffect && FHover)
        return fMouseOver;
    return fNormal;
}

void TKivImageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, FFaces[CurrentFace()]);
}

void TKivImageButton::enterEvent(QEnterEvent *e)
{
    FHover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void TKivImageButton::leaveEvent(QEvent *e)
{
    FHover = false;
    update();
    QAbstractButton::leaveEvent(e);
}
