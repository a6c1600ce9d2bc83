/*
 * Holds a 32-bit ARGB image and draws on it in software: filled rectangles, single pixels,
 * whole-pixel lines, antialiased fixed-point lines, copies and scaling. The line functions end in
 * one clipped blend per pixel, so coordinates may lie off the bitmap. The LineTo functions start
 * at a stored pen position and move it, and stippled lines share a running pattern counter, so the
 * order of calls affects what they draw. Copying to another bitmap follows the source's draw mode
 * and master alpha. Text is measured here, while Bitmap32Canvas opens a Qt painter on the same
 * image.
 */
#include "platform/Bitmap32.h"
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"
#include "platform/LineRaster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Blends onto one pixel of a row-major pixel array, clipped to the bitmap.
[[gnu::always_inline]] inline void blendAt(TColor32 *bits, int width, int height, int x, int y, TColor32 color, int coverage)
{
    // A negative coordinate becomes a huge unsigned value, so one comparison covers both ends of
    // the range.
    if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height) || coverage <= 0)
        return;
    // Coverage scales the colour's own alpha: alpha 128 at coverage 127 blends with about 64.
    const int a = coverage >= 255 ? AlphaComponent(color) : MulDiv255(AlphaComponent(color), coverage);
    if (a == 0)
        return;
    // Indexing by y * width relies on rows without padding, which holds for a QImage with 4 bytes
    // per pixel.
    TColor32 &p = bits[std::size_t(y) * unsigned(width) + unsigned(x)];
    p = BlendOver(color, a, p);
}

} // namespace

TColor32 Color32(TColor c)
{
    // A colour that toQColor cannot turn into a valid one becomes 0, fully transparent; any other
    // comes out opaque.
    const QColor q = toQColor(c);
    if (!q.isValid())
        return 0;
    return Color32(q.red(), q.green(), q.blue(), 255);
}

Bitmap32::Bitmap32() = default;

Bitmap32::Bitmap32(int width, int height)
{
    SetSize(width, height);
}

Bitmap32::~Bitmap32() = default;

void Bitmap32::SetSize(int width, int height)
{
    if (width < 0 || height < 0 || width > MaxSide || height > MaxSide)
        throw RangeError(QStringLiteral("Bitmap size %1 x %2 is outside the limit of %3 pixels a side")
                             .arg(width)
                             .arg(height)
                             .arg(MaxSide));
    // Asking for the present size keeps the image and its pixels. Any other size drops the old
    // content.
    if (width == Width() && height == Height())
        return;
    if (width == 0 || height == 0) {
        FImage = QImage();
        return;
    }
    // The new image is made before the old one is given up, so running out of memory leaves the
    // bitmap as it was. QImage does not initialise its pixels, so they must be written before they
    // are read.
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        throw RangeError(QStringLiteral("Out of memory for a bitmap of %1 x %2 pixels").arg(width).arg(height));
    FImage = std::move(image);
}

void Bitmap32::Clear(TColor32 color)
{
    if (!Empty())
        FImage.fill(color);
}

void Bitmap32::FillRect(int left, int top, int right, int bottom, TColor32 color)
{
    // Right and bottom are exclusive, while QRect's corner points are inclusive, hence the - 1:
    // left 2 and right 5 fill columns 2, 3 and 4. With no overlap the result is a null QRect,
    // whose bottom of -1 keeps the loop from running.
    const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(BoundsRect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto *line = reinterpret_cast<TColor32 *>(FImage.scanLine(y));
        std::fill(line + r.left(), line + r.right() + 1, color);
    }
}

void Bitmap32::FillRectTS(int left, int top, int right, int bottom, TColor32 color)
{
    const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(BoundsRect());
    const int a = AlphaComponent(color);
    if (a == 0)
        return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto *line = reinterpret_cast<TColor32 *>(FImage.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] = BlendOver(color, a, line[x]);
    }
}

TColor32 Bitmap32::Pixel(int x, int y) const
{
    // The 0 returned outside the bitmap cannot be told from a fully transparent black pixel inside
    // it.
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    return reinterpret_cast<const TColor32 *>(FImage.constScanLine(y))[x];
}

void Bitmap32::SetPixel(int x, int y, TColor32 color)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    reinterpret_cast<TColor32 *>(FImage.scanLine(y))[x] = color;
}

void Bitmap32::BlendPixel(int x, int y, TColor32 color, int coverage)
{
    if (Empty())
        return;
    blendAt(reinterpret_cast<TColor32 *>(FImage.bits()), Width(), Height(), x, y, color, coverage);
}

void Bitmap32::LineTS(int x1, int y1, int x2, int y2, TColor32 color, bool includeLast)
{
    if (Empty())
        return;
    // Lines far longer than any bitmap are cut to a margin around it first, so
    // that the rasteriser never walks millions of pixels off the bitmap.
    const double limit = 4.0 * MaxSide;
    if (std::abs(double(x2) - x1) > limit || std::abs(double(y2) - y1) > limit) {
        double t0 = 0, t1 = 1;
        const double dx = double(x2) - x1, dy = double(y2) - y1;
        const double lo = -2, hiX = Width() + 1, hiY = Height() + 1;
        // Narrows the kept part t0..t1 of the line against one side. A negative p means the line
        // enters there and raises t0, a positive p means it leaves and lowers t1, and p = 0 means
        // it runs parallel and is kept only on the inner side. With a width of 100, x from
        // -1000000 to 1000000 is cut to -2 to 101.
        auto clip = [&](double p, double q) {
            if (p == 0)
                return q >= 0;
            const double r = q / p;
            if (p < 0) {
                if (r > t1)
                    return false;
                t0 = std::max(t0, r);
            } else {
                if (r < t0)
                    return false;
                t1 = std::min(t1, r);
            }
            return true;
        };
        if (!clip(-dx, x1 - lo) || !clip(dx, hiX - x1) || !clip(-dy, y1 - lo) || !clip(dy, hiY - y1))
            return;
        // When the far end is cut off, the new end is an ordinary pixel of the line, so it is
        // drawn even without includeLast.
        const bool endKept = t1 >= 1;
        const int nx1 = int(std::nearbyint(x1 + t0 * dx)), ny1 = int(std::nearbyint(y1 + t0 * dy));
        const int nx2 = int(std::nearbyint(x1 + t1 * dx)), ny2 = int(std::nearbyint(y1 + t1 * dy));
        RasterizeLine(nx1, ny1, nx2, ny2, includeLast || !endKept,
                      [&](int x, int y) { BlendPixel(x, y, color); });
        return;
    }
    RasterizeLine(x1, y1, x2, y2, includeLast, [&](int x, int y) { BlendPixel(x, y, color); });
}

void Bitmap32::LineToTS(int x, int y, TColor32 color)
{
    const int x0 = int(std::nearbyint(FixedToFloat(FPenPos.X)));
    const int y0 = int(std::nearbyint(FixedToFloat(FPenPos.Y)));
    // The last pixel is left out because the next LineToTS starts on it; a translucent colour
    // would otherwise blend there twice.
    LineTS(x0, y0, x, y, color, false);
    MoveTo(x, y);
}

// Wu's line: along the major axis one pixel per whole step, the coverage shared
// between the two pixels that the exact line passes between. Fixed-point
// coordinates bound a line to 2^16 steps; the arithmetic stays in integers
// and doubles without library calls, since curves are drawn as many short
// pieces.
namespace {

// An antialiased (Wu) line in fixed point on a row-major pixel array: per
// step along the major axis, the two pixels beside the exact position share
// the coverage. ColorAt(i) gives the colour of step i.
template <class ColorAt>
void wuLineOn(TColor32 *bits, int width, int height, TFixed x1, TFixed y1, TFixed x2, TFixed y2, bool includeLast,
              ColorAt &&colorAt)
{
    const std::int64_t dx = std::int64_t(x2) - x1, dy = std::int64_t(y2) - y1;
    const bool steep = (dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx);
    const std::int64_t a1 = steep ? y1 : x1, a2 = steep ? y2 : x2; // major axis
    const std::int64_t b1 = steep ? x1 : y1, b2 = steep ? x2 : y2; // minor axis
    // Nearest pixel centres along the major axis.
    const std::int64_t start = (a1 + 0x8000) >> 16, end = (a2 + 0x8000) >> 16;
    const std::int64_t steps = end >= start ? end - start : start - end;
    const std::int64_t count = steps + (includeLast ? 1 : 0);
    // A line that stays within one pixel step draws nothing unless its last pixel is wanted.
    if (count == 0 || !bits)
        return;
    // Nothing of the line on the bitmap.
    const std::int64_t w = std::int64_t(width) << 16, h = std::int64_t(height) << 16;
    const std::int64_t minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const std::int64_t minY = std::min(y1, y2), maxY = std::max(y1, y2);
    if (maxX < -(2 << 16) || minX > w + (1 << 16) || maxY < -(2 << 16) || minY > h + (1 << 16))
        return;
    const int dir = end >= start ? 1 : -1;
    const double slope = a2 != a1 ? double(b2 - b1) / double(a2 - a1) : 0.0;
    const double bmin = double(std::min(b1, b2)), bmax = double(std::max(b1, b2));
    // The minor position is moved from the true start to the first pixel centre. Starting at 0.25
    // with slope 0.5, the centre is 0 and b begins 0.125 pixel before b1; the clamp in the loop
    // then holds it at b1, so the line does not overshoot its ends.
    double b = double(b1) + (double(start) * 65536.0 - double(a1)) * slope;
    const double step = slope * 65536.0 * dir;
    for (std::int64_t i = 0; i < count; ++i, b += step) {
        const double bc = b < bmin ? bmin : b > bmax ? bmax : b;
        // The cast cuts towards zero, so negative fractions are stepped down to get the floor;
        // otherwise the two coverages would be wrong left of or above the bitmap.
        std::int64_t bf = std::int64_t(bc);
        if (double(bf) > bc)
            --bf;
        const int bi = int(bf >> 16);
        // The top 8 bits of the fraction: at 3.25 cov1 is 64, so pixel 3 gets 191 and pixel 4 gets
        // 64. On an exact pixel cov1 is 0 and blendAt skips the second one.
        const int cov1 = int((bf & 0xFFFF) >> 8);
        const int a = int(start + i * dir);
        const TColor32 c = colorAt(i);
        if (steep) {
            blendAt(bits, width, height, bi, a, c, 255 - cov1);
            blendAt(bits, width, height, bi + 1, a, c, cov1);
        } else {
            blendAt(bits, width, height, a, bi, c, 255 - cov1);
            blendAt(bits, width, height, a, bi + 1, c, cov1);
        }
    }
}

// Pixels a line steps along its major axis (its stipple advance).
std::int64_t majorSteps(TFixed x1, TFixed y1, TFixed x2, TFixed y2)
{
    return std::max(std::llabs(((std::int64_t(x2) + 0x8000) >> 16) - ((std::int64_t(x1) + 0x8000) >> 16)),
                    std::llabs(((std::int64_t(y2) + 0x8000) >> 16) - ((std::int64_t(y1) + 0x8000) >> 16)));
}

} // namespace

TColor32 *Bitmap32::PixelsForLines(int &width, int &height)
{
    // An empty bitmap gives null and leaves width and height alone; wuLineOn returns at once on
    // null.
    if (FImage.isNull())
        return nullptr;
    width = FImage.width();
    height = FImage.height();
    return reinterpret_cast<TColor32 *>(FImage.bits());
}

void Bitmap32::LineXS(TFixed x1, TFixed y1, TFixed x2, TFixed y2, TColor32 color, bool includeLast)
{
    int width = 0, height = 0;
    TColor32 *bits = PixelsForLines(width, height);
    wuLineOn(bits, width, height, x1, y1, x2, y2, includeLast, [color](std::int64_t) { return color; });
}

void Bitmap32::LinesXS(const TFixedPoint *Points, std::size_t Count, TColor32 color, bool includeLast)
{
    int width = 0, height = 0;
    TColor32 *bits = PixelsForLines(width, height);
    // Each piece omits its last pixel, which the next piece draws as its first, so a joint is not
    // blended twice. Fewer than two points draw nothing.
    for (std::size_t i = 1; i < Count; ++i)
        wuLineOn(bits, width, height, Points[i - 1].X, Points[i - 1].Y, Points[i].X, Points[i].Y,
                 includeLast && i + 1 == Count, [color](std::int64_t) { return color; });
}

void Bitmap32::LineXSP(TFixed x1, TFixed y1, TFixed x2, TFixed y2, bool includeLast)
{
    // The temporary array lives until the end of this statement, so the pointer stays valid
    // throughout the call.
    LinesXSP(std::array<TFixedPoint, 2>{TFixedPoint{x1, y1}, TFixedPoint{x2, y2}}.data(), 2, includeLast);
}

void Bitmap32::LinesXSP(const TFixedPoint *Points, std::size_t Count, bool includeLast)
{
    int width = 0, height = 0;
    TColor32 *bits = PixelsForLines(width, height);
    const auto n = std::int64_t(FStipple.size());
    const TColor32 *pattern = FStipple.data();
    for (std::size_t k = 1; k < Count; ++k) {
        const TFixedPoint a = Points[k - 1], b = Points[k];
        const std::int64_t first = FStippleCounter;
        // The pattern entry of step i is (first + i) mod n, walked without dividing.
        std::int64_t next = first % n, expected = 0;
        wuLineOn(bits, width, height, a.X, a.Y, b.X, b.Y, includeLast && k + 1 == Count, [&](std::int64_t i) {
            if (i != expected)
                next = (first + i) % n;
            expected = i + 1;
            const TColor32 c = pattern[std::size_t(next)];
            if (++next == n)
                next = 0;
            return c;
        });
        // The advance comes from the end points and not from the pixels drawn, so the pattern also
        // moves on along a piece off the bitmap. After 6 steps from 3, a 4-entry pattern continues
        // at 1.
        FStippleCounter = (first + majorSteps(a.X, a.Y, b.X, b.Y)) % n;
    }
}

void Bitmap32::LineToXS(TFixed x, TFixed y, TColor32 color)
{
    LineXS(FPenPos.X, FPenPos.Y, x, y, color, false);
    MoveToX(x, y);
}

void Bitmap32::LineToXSP(TFixed x, TFixed y)
{
    LineXSP(FPenPos.X, FPenPos.Y, x, y, false);
    MoveToX(x, y);
}

void Bitmap32::SetStipple(std::vector<TColor32> pattern)
{
    // LinesXSP takes remainders by the pattern's size, which must not be 0, so an empty pattern
    // becomes one transparent entry.
    if (pattern.empty())
        pattern.push_back(clTransparentWhite32);
    FStipple = std::move(pattern);
    FStippleCounter = 0;
}

void Bitmap32::DrawTo(Bitmap32 &target, const QRect &dstRect, const QRect &srcRect) const
{
    if (Empty() || target.Empty() || dstRect.isEmpty() || srcRect.isEmpty())
        return;
    const QRect clipped = dstRect.intersected(target.BoundsRect());
    const bool sameSize = dstRect.size() == srcRect.size();
    if (sameSize) {
        // Row by row where source and target overlap.
        const QRect src = clipped.translated(srcRect.topLeft() - dstRect.topLeft()).intersected(BoundsRect());
        const QRect dst = src.translated(dstRect.topLeft() - srcRect.topLeft());
        for (int y = 0; y < src.height(); ++y) {
            const TColor32 *from = ScanLine(src.top() + y) + src.left();
            TColor32 *to = target.ScanLine(dst.top() + y) + dst.left();
            // Opaque mode copies the pixels with their alpha and ignores the master alpha.
            if (FDrawMode == TDrawMode::dmOpaque) {
                std::copy_n(from, src.width(), to);
                continue;
            }
            for (int x = 0; x < src.width(); ++x) {
                const TColor32 c = from[x];
                const int ca = AlphaComponent(c);
                if (ca == 0)
                    continue;
                const int a = FMasterAlpha == 255 ? ca : MulDiv255(ca, FMasterAlpha);
                if (a > 0)
                    to[x] = BlendOver(c, a, to[x]);
            }
        }
        return;
    }
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        // Scaling picks one source pixel by truncating division, in 64 bits so that the product
        // cannot overflow: 2 source rows over 5 target rows give 0, 0, 0, 1, 1. Rows outside the
        // source leave the target untouched.
        const std::int64_t sy = srcRect.top() + (sameSize ? y - dstRect.top()
                                                          : (std::int64_t(y - dstRect.top()) * srcRect.height()) /
                                                                dstRect.height());
        if (sy < 0 || sy >= Height() || sy > srcRect.bottom())
            continue;
        const auto *src = reinterpret_cast<const TColor32 *>(FImage.constScanLine(int(sy)));
        auto *dst = reinterpret_cast<TColor32 *>(target.FImage.scanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const std::int64_t sx =
                srcRect.left() + (sameSize ? x - dstRect.left()
                                           : (std::int64_t(x - dstRect.left()) * srcRect.width()) / dstRect.width());
            if (sx < 0 || sx >= Width() || sx > srcRect.right())
                continue;
            const TColor32 c = src[sx];
            if (FDrawMode == TDrawMode::dmOpaque) {
                dst[x] = c;
            } else {
                const int a = MulDiv255(AlphaComponent(c), FMasterAlpha);
                if (a > 0)
                    dst[x] = BlendOver(c, a, dst[x]);
            }
        }
    }
}

void Bitmap32::DrawTo(Bitmap32 &target, int x, int y) const
{
    DrawTo(target, QRect(x, y, Width(), Height()), BoundsRect());
}

void Bitmap32::StretchTo(Bitmap32 &target, const QRect &dstRect, bool Linear) const
{
    if (Empty() || target.Empty() || dstRect.isEmpty())
        return;
    if (!Linear) {
        const TDrawMode mode = FDrawMode;
        // DrawTo reads the mode from the object, so it is switched to opaque for this call and put
        // back afterwards. The bitmap is thus written to for a moment although the method is
        // const.
        const_cast<Bitmap32 *>(this)->FDrawMode = TDrawMode::dmOpaque;
        DrawTo(target, dstRect, BoundsRect());
        const_cast<Bitmap32 *>(this)->FDrawMode = mode;
        return;
    }
    const QRect clipped = dstRect.intersected(target.BoundsRect());
    const double kx = double(Width()) / dstRect.width(), ky = double(Height()) / dstRect.height();
    const int maxX = Width() - 1, maxY = Height() - 1;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        // Pixel centres are mapped to pixel centres, hence the two halves. Stretching 2 pixels to
        // 4 gives positions 0, 0.25, 0.75 and 1, where the clamp has held the outer two to the
        // edge pixels.
        const double v = std::clamp((y - dstRect.top() + 0.5) * ky - 0.5, 0.0, double(maxY));
        const int y0 = int(v), y1 = std::min(y0 + 1, maxY);
        const int fy = int((v - y0) * 256);
        const TColor32 *r0 = ScanLine(y0), *r1 = ScanLine(y1);
        TColor32 *dst = target.ScanLine(y);
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const double u = std::clamp((x - dstRect.left() + 0.5) * kx - 0.5, 0.0, double(maxX));
            const int x0 = int(u), x1 = std::min(x0 + 1, maxX);
            const int fx = int((u - x0) * 256);
            const TColor32 c00 = r0[x0], c01 = r0[x1], c10 = r1[x0], c11 = r1[x1];
            TColor32 out = 0;
            // Each of the four bytes, alpha included, is interpolated on its own. The weights of
            // the four neighbours add up to 65536, and 32768 rounds the result. The target pixel
            // is replaced, not blended.
            for (int shift = 0; shift < 32; shift += 8) {
                const int a = int((c00 >> shift) & 255) * (256 - fx) + int((c01 >> shift) & 255) * fx;
                const int b = int((c10 >> shift) & 255) * (256 - fx) + int((c11 >> shift) & 255) * fx;
                const int c = (a * (256 - fy) + b * fy + 32768) >> 16;
                out |= TColor32(std::min(c, 255)) << shift;
            }
            dst[x] = out;
        }
    }
}

FontMetrics &Bitmap32::Metrics() const
{
    // TextExtent and Bitmap32Canvas both get their metrics here, so text is measured and drawn
    // with the same ones.
    return FMetrics ? *FMetrics : screenFontMetrics();
}

QSize Bitmap32::TextExtent(const QString &text) const
{
    return Metrics().TextExtentW(FFont, text);
}

// FPainter stays open on the bitmap's image, so the bitmap must outlive this object and must not
// be resized meanwhile.
Bitmap32Canvas::Bitmap32Canvas(Bitmap32 &bitmap)
    : FPainter(&bitmap.Image()), FCanvas(std::make_unique<Canvas>(FPainter, bitmap.Metrics()))
{
    FCanvas->SetFont(bitmap.GetFont());
}

// Defined here because unique_ptr needs the complete Canvas type to delete it.
Bitmap32Canvas::~Bitmap32Canvas() = default;

void StretchBitmapToDC(QPainter &painter, int x, int y, int width, int height, const Bitmap32 &bitmap)
{
    // A negative size becomes 0 and draws nothing; it does not mirror the picture.
    width = std::clamp(width, 0, 65535);
    height = std::clamp(height, 0, 65535);
    if (bitmap.Empty() || width == 0 || height == 0)
        return;
    // RGB32 has no alpha, so the picture covers the target opaquely even where the bitmap is
    // transparent.
    const QImage rgb = bitmap.Image().convertToFormat(QImage::Format_RGB32);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(x, y, width, height), rgb);
    painter.restore();
}
