#include "platform/Bitmap32.h"
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Error.h"
#include "platform/FontMetrics.h"
#include "platform/LineRaster.h"

#include <algorithm>
#include <cmath>

namespace {

inline int mul255(int a, int b)
{
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Non-premultiplied "over" of src (alpha already scaled) onto dst.
inline TColor32 blend(TColor32 src, int a, TColor32 dst)
{
    if (a >= 255)
        return SetAlpha(src, 255);
    const int da = AlphaComponent(dst);
    if (da == 0)
        return SetAlpha(src, a);
    if (da == 255) {
        auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
        return Color32(mix(RedComponent(src), RedComponent(dst)), mix(GreenComponent(src), GreenComponent(dst)),
                       mix(BlueComponent(src), BlueComponent(dst)), 255);
    }
    const int dw = mul255(da, 255 - a); // weight of the destination
    const int oa = a + dw;
    auto mix = [a, dw, oa](int s, int d) { return (s * a + d * dw + oa / 2) / oa; };
    return Color32(mix(RedComponent(src), RedComponent(dst)), mix(GreenComponent(src), GreenComponent(dst)),
                   mix(BlueComponent(src), BlueComponent(dst)), oa);
}

} // namespace

TColor32 Color32(TColor c)
{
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
    if (width == Width() && height == Height())
        return;
    if (width == 0 || height == 0) {
        FImage = QImage();
        return;
    }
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
            line[x] = blend(color, a, line[x]);
    }
}

TColor32 Bitmap32::Pixel(int x, int y) const
{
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
    if (x < 0 || y < 0 || x >= Width() || y >= Height() || coverage <= 0)
        return;
    const int a = coverage >= 255 ? AlphaComponent(color) : mul255(AlphaComponent(color), coverage);
    if (a == 0)
        return;
    TColor32 &p = reinterpret_cast<TColor32 *>(FImage.scanLine(y))[x];
    p = blend(color, a, p);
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
    LineTS(x0, y0, x, y, color, false);
    MoveTo(x, y);
}

// Wu's line: along the major axis one pixel per whole step, the coverage shared
// between the two pixels that the exact line passes between. Coordinates are
// bounded by the fixed-point range, so a line never has more than 2^16 steps.
template <class ColorAt>
void Bitmap32::wuLine(double x1, double y1, double x2, double y2, bool includeLast, ColorAt &&colorAt)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const bool steep = std::abs(dy) > std::abs(dx);
    const double a1 = steep ? y1 : x1, a2 = steep ? y2 : x2; // major axis
    const double b1 = steep ? x1 : y1, b2 = steep ? x2 : y2; // minor axis
    const long start = std::lround(std::nearbyint(a1));
    const long end = std::lround(std::nearbyint(a2));
    const long steps = std::labs(end - start);
    const long count = steps + (includeLast ? 1 : 0);
    const int dir = end >= start ? 1 : -1;
    const double slope = a2 != a1 ? (b2 - b1) / (a2 - a1) : 0;
    const double bmin = std::min(b1, b2), bmax = std::max(b1, b2);
    // Nothing of the line on the bitmap: only the stipple moves on.
    const double w = Width(), h = Height();
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2), minY = std::min(y1, y2), maxY = std::max(y1, y2);
    if (!Empty() && maxX > -2 && minX < w + 1 && maxY > -2 && minY < h + 1) {
        for (long i = 0; i < count; ++i) {
            const long a = start + i * dir;
            double b = b1 + (double(a) - a1) * slope;
            b = std::clamp(b, bmin, bmax);
            const double fl = std::floor(b);
            const int bi = int(fl);
            const int cov1 = int(std::nearbyint((b - fl) * 255));
            const TColor32 c = colorAt(i);
            if (steep) {
                BlendPixel(bi, int(a), c, 255 - cov1);
                BlendPixel(bi + 1, int(a), c, cov1);
            } else {
                BlendPixel(int(a), bi, c, 255 - cov1);
                BlendPixel(int(a), bi + 1, c, cov1);
            }
        }
    }
}

void Bitmap32::LineXS(TFixed x1, TFixed y1, TFixed x2, TFixed y2, TColor32 color, bool includeLast)
{
    wuLine(FixedToFloat(x1), FixedToFloat(y1), FixedToFloat(x2), FixedToFloat(y2), includeLast,
           [color](long) { return color; });
}

void Bitmap32::LineXSP(TFixed x1, TFixed y1, TFixed x2, TFixed y2, bool includeLast)
{
    const double fx1 = FixedToFloat(x1), fy1 = FixedToFloat(y1), fx2 = FixedToFloat(x2), fy2 = FixedToFloat(y2);
    const std::int64_t first = FStippleCounter;
    const auto n = std::int64_t(FStipple.size());
    wuLine(fx1, fy1, fx2, fy2, includeLast, [&](long i) { return FStipple[std::size_t((first + i) % n)]; });
    const double major = std::max(std::abs(std::nearbyint(fx2) - std::nearbyint(fx1)),
                                  std::abs(std::nearbyint(fy2) - std::nearbyint(fy1)));
    FStippleCounter = (first + std::int64_t(major)) % n;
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
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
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
                const int a = mul255(AlphaComponent(c), FMasterAlpha);
                if (a > 0)
                    dst[x] = blend(c, a, dst[x]);
            }
        }
    }
}

void Bitmap32::DrawTo(Bitmap32 &target, int x, int y) const
{
    DrawTo(target, QRect(x, y, Width(), Height()), BoundsRect());
}

FontMetrics &Bitmap32::Metrics() const
{
    return FMetrics ? *FMetrics : screenFontMetrics();
}

QSize Bitmap32::TextExtent(const QString &text) const
{
    return Metrics().TextExtentW(FFont, text);
}

Bitmap32Canvas::Bitmap32Canvas(Bitmap32 &bitmap)
    : FPainter(&bitmap.Image()), FCanvas(std::make_unique<Canvas>(FPainter, bitmap.Metrics()))
{
    FCanvas->SetFont(bitmap.GetFont());
}

Bitmap32Canvas::~Bitmap32Canvas() = default;

void StretchBitmapToDC(QPainter &painter, int x, int y, int width, int height, const Bitmap32 &bitmap)
{
    width = std::clamp(width, 0, 65535);
    height = std::clamp(height, 0, 65535);
    if (bitmap.Empty() || width == 0 || height == 0)
        return;
    const QImage rgb = bitmap.Image().convertToFormat(QImage::Format_RGB32);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(x, y, width, height), rgb);
    painter.restore();
}
