/*
 * Turns bitmaps into ARGB32 images whose alpha is either 0 or 255, and hands them back opaque. A
 * transparent pixel keeps its colour bits, so setting its alpha to 255 is enough to restore it.
 */
#include "platform/RichImageList.h"

void RichImageList::add(const QImage &bitmap)
{
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    FImages.push_back(std::move(image));
}

void RichImageList::addMasked(const QImage &bitmap, QRgb transparentColor)
{
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    // The alpha byte is left out, so a key given with any alpha matches the same colour.
    const QRgb key = transparentColor & 0x00FFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (line[x] & 0x00FFFFFFu) == key ? (line[x] & 0x00FFFFFFu) : (line[x] | 0xFF000000u);
    }
    FImages.push_back(std::move(image));
}

void RichImageList::addMaskedByCorner(const QImage &bitmap)
{
    // A null bitmap has no corner to read. It is still stored, as an empty image, and takes up an
    // index.
    const QRgb corner = bitmap.isNull() ? 0 : bitmap.pixel(0, 0);
    addMasked(bitmap, corner);
}

QImage RichImageList::bitmap(int index) const
{
    // Not convertToFormat: that would blend the transparent pixels to black.
    QImage result = image(index).copy();
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    return result;
}
