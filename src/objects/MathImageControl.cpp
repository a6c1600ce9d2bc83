/*
 * Chooses in each override between the stored picture and the inherited equation label, so that
 * size, baseline and painting follow the same test of FImage.
 */
#include "objects/MathImageControl.h"

#include <QPainter>

TMathImageControl::TMathImageControl(QWidget *Parent) : TZynEqLabel(Parent) {}

void TMathImageControl::SetImage(const QImage *Picture)
{
    if (!Picture) {
        FImage.reset();
        update();
        return;
    }
    FImage = *Picture;
    // Resizes whatever AutoSize says, while FitContent leaves the size alone when AutoSize is off.
    resize(FImage->size());
    update();
}

std::optional<int> TMathImageControl::baselineDescent() const
{
    // The offset counts upwards and a descent downwards, hence the sign: an offset of 4 gives -4.
    if (FImage)
        return -DescentOffset;
    return TZynEqLabel::baselineDescent();
}

bool TMathImageControl::CanAutoSize(int &newWidth, int &newHeight) const
{
    if (!FImage)
        return TZynEqLabel::CanAutoSize(newWidth, newHeight);
    newWidth = FImage->width();
    newHeight = FImage->height();
    return true;
}

void TMathImageControl::FitContent()
{
    if (!FImage) {
        TZynEqLabel::FitContent();
        return;
    }
    if (AutoSize())
        resize(FImage->size());
}

void TMathImageControl::paintEvent(QPaintEvent *e)
{
    if (!FImage) {
        TZynEqLabel::paintEvent(e);
        return;
    }
    QPainter painter(this);
    if (!GetTransparent())
        painter.fillRect(rect(), toQColor(Color()));
    painter.drawImage(QPoint(0, 0), *FImage);
}
