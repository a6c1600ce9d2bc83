// A list of small bitmaps of one size, as bullets, hotspots and list markers
// draw them. Each bitmap is kept with a transparent colour: pixels of that
// colour have alpha 0 but keep their RGB value, so the bitmap as stored comes
// back unchanged (non-premultiplied ARGB32).
#pragma once

#include "platform/Color.h"

#include <QImage>
#include <vector>

class RichImageList {
public:
    RichImageList(int width, int height) : FWidth(width), FHeight(height) {}

    int width() const { return FWidth; }
    int height() const { return FHeight; }
    int count() const { return int(FImages.size()); }

    // Adds an opaque bitmap.
    void add(const QImage &bitmap);
    // Adds a bitmap whose pixels of the given colour are transparent.
    void addMasked(const QImage &bitmap, QRgb transparentColor);
    // Adds a bitmap with its own top-left pixel as transparent colour.
    void addMaskedByCorner(const QImage &bitmap);

    // The image for drawing (with its transparency).
    const QImage &image(int index) const { return FImages.at(std::size_t(index)); }
    // The bitmap as it was added (opaque, original colours).
    QImage bitmap(int index) const;

private:
    int FWidth;
    int FHeight;
    std::vector<QImage> FImages;
};
