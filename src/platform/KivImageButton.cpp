/*
 * Shows one of four images cut from a strip, chosen at each paint from the button's state. Both
 * ways of setting the faces store a function that yields the strip, and one shared step cuts it,
 * at once for a ready image and otherwise when a face is first asked for. Hover and focus changes
 * request a repaint.
 */
#include "platform/KivImageButton.h"

#include <QPainter>
#include <utility>

void DrawKeyMark(QPainter &P, const QRect &R, const QColor &Colour)
{
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setPen(QPen(Colour, 1, Qt::DotLine));
    P.setBrush(Qt::NoBrush);
    P.drawRect(R);
    P.restore();
}

TKivImageButton::TKivImageButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    resize(27, 27);
}

void TKivImageButton::SetFaces(const QImage &strip, std::array<int, 4> indices, int faceWidth)
{
    SetFaces([strip] { return strip; }, indices, QSize(faceWidth > 0 ? faceWidth : strip.height(), strip.height()));
    MakeFaces();
}

void TKivImageButton::SetFaces(std::function<QImage()> strip, std::array<int, 4> indices, QSize faceSize)
{
    FFaces = {};
    FStrip = std::move(strip);
    FIndices = indices;
    FFaceSize = faceSize;
    resize(faceSize);
    update();
}

void TKivImageButton::MakeFaces() const
{
    if (!FStrip)
        return;
    // Emptying FStrip as it is called makes later calls return early and keep the cut faces. With
    // faces 27 wide, index 2 starts at x = 54.
    const QImage strip = std::exchange(FStrip, nullptr)();
    for (int i = 0; i < 4; ++i)
        FFaces[i] = strip.copy(FIndices[i] * FFaceSize.width(), 0, FFaceSize.width(), FFaceSize.height());
}

QSize TKivImageButton::sizeHint() const
{
    return FFaceSize.isEmpty() ? QSize(27, 27) : FFaceSize;
}

TKivImageButton::Face TKivImageButton::CurrentFace() const
{
    // The order decides: disabled beats pressed or checked, which beats hover.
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
    p.drawImage(0, 0, FaceImage(CurrentFace()));
    // The outline reaches one pixel past the rectangle's width and height, so -3 there leaves the
    // same 2 free pixels as at the left and top.
    if (hasFocus())
        DrawKeyMark(p, rect().adjusted(2, 2, -3, -3), palette().color(QPalette::WindowText));
}

void TKivImageButton::focusInEvent(QFocusEvent *e)
{
    QAbstractButton::focusInEvent(e);
    update();
}

void TKivImageButton::focusOutEvent(QFocusEvent *e)
{
    QAbstractButton::focusOutEvent(e);
    update();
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
