// A 32-bit bitmap for antialiased drawing: pixels 0xAARRGGBB, not
// premultiplied (QImage::Format_ARGB32), so the RGB value of a pixel with
// alpha 0 is kept by every operation that does not touch that pixel (mask
// bitmaps store a key colour there).
//
// Beside plain pixel access it has a pen position, one-pixel lines (the same
// Bresenham rasteriser as Canvas, blended) and antialiased lines in 16.16
// fixed point with an optional stipple: a repeating pattern of colours, one
// entry per pixel along the line, whose counter runs on across lines until it
// is restarted. The antialiased lines are our own (Wu's method): Qt's pens know
// no per-pixel colour pattern, and a line's pixels must fall exactly on the
// pixel centres that the fixed-point coordinates name.
//
// Blending is the usual "over" on non-premultiplied colours: onto an opaque
// pixel it mixes the colours by the source alpha; onto a transparent one it
// leaves the source colour and alpha.
#pragma once

#include "platform/FixedPoint.h"
#include "platform/Font.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

class Canvas;
class FontMetrics;

using TColor32 = std::uint32_t;

constexpr TColor32 Color32(int r, int g, int b, int a = 255)
{
    return (TColor32(a & 255) << 24) | (TColor32(r & 255) << 16) | (TColor32(g & 255) << 8) | TColor32(b & 255);
}
constexpr int AlphaComponent(TColor32 c) { return int(c >> 24); }
constexpr int RedComponent(TColor32 c) { return int((c >> 16) & 255); }
constexpr int GreenComponent(TColor32 c) { return int((c >> 8) & 255); }
constexpr int BlueComponent(TColor32 c) { return int(c & 255); }
constexpr TColor32 SetAlpha(TColor32 c, int a) { return (c & 0x00FFFFFFu) | (TColor32(a & 255) << 24); }

// The opaque 32-bit colour of a TColor (system colours resolved); clNone and
// clDefault give transparent black.
TColor32 Color32(TColor c);

constexpr TColor32 clBlack32 = 0xFF000000u, clWhite32 = 0xFFFFFFFFu;
// A transparent pixel that keeps white RGB: stipple gaps and cleared layers.
constexpr TColor32 clTransparentWhite32 = 0x00FFFFFFu;

// a * b / 255, rounded.
constexpr int MulDiv255(int a, int b)
{
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// src with alpha a (0..255, already scaled) "over" dst, non-premultiplied.
// Lines and fills call it for every pixel they touch, so the common case, an
// opaque destination, mixes red and blue in one word: each 16-bit lane holds
// s * a + d * (255 - a) + 127 (at most 65152), and (x + 1 + (x >> 8)) >> 8
// is x / 255 exactly below 65535.
[[gnu::always_inline]] inline TColor32 BlendOver(TColor32 src, int a, TColor32 dst)
{
    if (a >= 255)
        return SetAlpha(src, 255);
    const int da = AlphaComponent(dst);
    if (da == 0)
        return SetAlpha(src, a);
    if (da == 255) {
        const std::uint32_t ua = std::uint32_t(a), ub = 255u - ua;
        auto div255 = [](std::uint32_t x) { return (x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8; };
        const std::uint32_t rb =
            div255((src & 0x00FF00FFu) * ua + (dst & 0x00FF00FFu) * ub + 0x007F007Fu) & 0x00FF00FFu;
        const std::uint32_t g = div255(((src >> 8) & 0xFFu) * ua + ((dst >> 8) & 0xFFu) * ub + 0x7Fu) & 0xFFu;
        return 0xFF000000u | rb | (g << 8);
    }
    const int dw = MulDiv255(da, 255 - a); // weight of the destination
    const int oa = a + dw;
    auto mix = [a, dw, oa](int s, int d) { return (s * a + d * dw + oa / 2) / oa; };
    return Color32(mix(RedComponent(src), RedComponent(dst)), mix(GreenComponent(src), GreenComponent(dst)),
                   mix(BlueComponent(src), BlueComponent(dst)), oa);
}

enum class TDrawMode { dmOpaque, dmBlend };

class Bitmap32 {
public:
    // The largest side a bitmap may have; larger requests raise RangeError.
    static constexpr int MaxSide = 8192;

    Bitmap32();
    Bitmap32(int width, int height);
    ~Bitmap32();
    Bitmap32(const Bitmap32 &) = delete;
    Bitmap32 &operator=(const Bitmap32 &) = delete;

    // New size; the contents are undefined afterwards (clear them). Negative
    // or oversized sides raise RangeError and leave the bitmap as it was.
    void SetSize(int width, int height);
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    QRect BoundsRect() const { return QRect(0, 0, Width(), Height()); }

    // The pixels as an image (Format_ARGB32). Painting on it through a
    // QPainter is allowed while no other routine of this class runs.
    QImage &Image() { return FImage; }
    const QImage &Image() const { return FImage; }

    void Clear(TColor32 color);
    // Sets (opaque mode) or blends the pixels of [left, right) x [top, bottom).
    void FillRect(int left, int top, int right, int bottom, TColor32 color);
    void FillRectTS(int left, int top, int right, int bottom, TColor32 color);

    // Pixel access; outside the bitmap reads give 0 and writes do nothing.
    TColor32 Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor32 color);
    // Blends color onto pixel (x, y) with the coverage (0..255) on top of its alpha.
    void BlendPixel(int x, int y, TColor32 color, int coverage = 255);
    // The first pixel of row y (rows are Width() pixels apart), for loops
    // over many pixels; y must lie inside the bitmap.
    TColor32 *ScanLine(int y) { return reinterpret_cast<TColor32 *>(FImage.scanLine(y)); }
    const TColor32 *ScanLine(int y) const { return reinterpret_cast<const TColor32 *>(FImage.constScanLine(y)); }

    // The pen position in fixed point.
    TFixedPoint PenPos() const { return FPenPos; }
    void MoveTo(int x, int y) { FPenPos = FixedPointFromInt(x, y); }
    void MoveToX(TFixed x, TFixed y) { FPenPos = FixedPoint(x, y); }

    // One-pixel blended line from pixel (x1, y1) to (x2, y2), with its last
    // pixel when includeLast.
    void LineTS(int x1, int y1, int x2, int y2, TColor32 color, bool includeLast);
    void LineToTS(int x, int y, TColor32 color);
    // Antialiased line in fixed point, plain or stippled; with or without the
    // last pixel.
    void LineXS(TFixed x1, TFixed y1, TFixed x2, TFixed y2, TColor32 color, bool includeLast);
    void LineXSP(TFixed x1, TFixed y1, TFixed x2, TFixed y2, bool includeLast);
    // The lines from each point to the next, as LineXS and LineXSP draw them
    // one by one (only the very last with its last pixel, when includeLast);
    // the stipple runs on from line to line. The pen does not move.
    void LinesXS(const TFixedPoint *Points, std::size_t Count, TColor32 color, bool includeLast);
    void LinesXSP(const TFixedPoint *Points, std::size_t Count, bool includeLast);
    // From the pen to (x, y), which becomes the pen position; without the last pixel.
    void LineToXS(TFixed x, TFixed y, TColor32 color);
    void LineToXSP(TFixed x, TFixed y);

    // The stipple: colours used one per pixel by the stippled lines.
    void SetStipple(std::vector<TColor32> pattern);
    const std::vector<TColor32> &Stipple() const { return FStipple; }
    // Restarts the pattern at its first entry.
    void ResetStippleCounter() { FStippleCounter = 0; }
    std::int64_t StippleCounter() const { return FStippleCounter; }

    // Copies or blends srcRect of this bitmap into dstRect of target, scaled by
    // nearest pixel when the sizes differ; both rectangles are clipped.
    void DrawTo(Bitmap32 &target, const QRect &dstRect, const QRect &srcRect) const;
    void DrawTo(Bitmap32 &target, int x, int y) const;
    // Copies the whole bitmap stretched into dstRect of target, opaquely
    // (alpha is copied, not blended): by nearest pixel, or bilinear when
    // Linear. Only the part of dstRect inside target is computed, so a huge
    // destination costs no more than the target's pixels.
    void StretchTo(Bitmap32 &target, const QRect &dstRect, bool Linear) const;
    TDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDrawMode mode) { FDrawMode = mode; }
    // Overall opacity when blending onto another bitmap.
    int MasterAlpha() const { return FMasterAlpha; }
    void SetMasterAlpha(int alpha) { FMasterAlpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha; }

    // The font for text drawn into the bitmap, and the metrics that measure it
    // (the screen's unless set).
    const Font &GetFont() const { return FFont; }
    void SetFont(const Font &font) { FFont = font; }
    FontMetrics &Metrics() const;
    void SetMetrics(FontMetrics *metrics) { FMetrics = metrics; }
    // Width and cell height of a one-line (Unicode) text in the font.
    QSize TextExtent(const QString &text) const;

private:
    // The pixels and size for drawing lines; null for an empty bitmap.
    TColor32 *PixelsForLines(int &width, int &height);

    QImage FImage;
    TFixedPoint FPenPos;
    std::vector<TColor32> FStipple{clBlack32};
    std::int64_t FStippleCounter = 0;
    TDrawMode FDrawMode = TDrawMode::dmOpaque;
    int FMasterAlpha = 255;
    Font FFont;
    FontMetrics *FMetrics = nullptr;
};

// A GDI-style canvas drawing on the bitmap's pixels, for text and shapes that
// are drawn "through a canvas". Use no other drawing routine of the bitmap
// while one exists.
class Bitmap32Canvas {
public:
    explicit Bitmap32Canvas(Bitmap32 &bitmap);
    ~Bitmap32Canvas();
    Canvas &canvas() { return *FCanvas; }

private:
    QPainter FPainter;
    std::unique_ptr<Canvas> FCanvas;
};

// Draws the bitmap stretched into (x, y, width, height) of any painter
// (screen, printer, PDF), as 24-bit colour: alpha is dropped. Sizes are
// clamped to 0..65535 as the device calls take them.
void StretchBitmapToDC(QPainter &painter, int x, int y, int width, int height, const Bitmap32 &bitmap);
