/*
 * Draws the parts of a graph onto a Bitmap32: smoothed text, markers, styled lines and ellipses,
 * arrow heads and a bucket symbol, plus a point-to-line distance. Text is laid out and painted at
 * a power of two times its size, averaged down to a coverage mask, and blended pixel by pixel in
 * the wanted colour. Small masks stay in a cache per thread, which needs no lock. Shapes are
 * computed in fixed point or in doubles and handed to the bitmap and the antialiased drawing
 * routines. Dashed lines work through the bitmap's stipple, which is set before the lines are
 * drawn and put back to solid afterwards.
 */
#include "platform/GraphDrawing.h"

#include "platform/AntialiasedDrawing.h"
#include "platform/FontMetrics.h"
#include "platform/TextBlock.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// The distances are in pixels and become fixed-point units here.
TFixedPoint offsetPixels(TFixedPoint p, double dx, double dy)
{
    return TFixedPoint{FixedOffset(p.X, dx * FixedOne), FixedOffset(p.Y, dy * FixedOne)};
}

// The white-on-black image that text is drawn into before it is reduced;
// grown to the largest text drawn, never shrunk. One per thread, as the mask
// cache below.
QImage &textImage(QSize atLeast)
{
    thread_local QImage image;
    // Each side grows on its own: after 100 x 20, a request for 50 x 40 gives 100 x 40. Callers
    // therefore get an image that may exceed what they asked for and still holds the previous
    // text.
    if (image.width() < atLeast.width() || image.height() < atLeast.height()) {
        const QSize size(std::max(image.width(), atLeast.width()), std::max(image.height(), atLeast.height()));
        // Lets go of the old pixels before the larger image is allocated, so that the two need not
        // exist together.
        image = QImage();
        image = QImage(size, QImage::Format_RGB32);
    }
    return image;
}

// The coverage of a text at its target size, one byte a pixel, row by row.
struct TextMask {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Alpha;
};

// Supersampled text costs far more to paint (Qt drawing at f times the size)
// than to blend, and graphs draw the same labels at every repaint: reduced
// masks are kept per font, level, alignment and laid-out lines (the layout
// already holds the text, the wrap and the metrics that measured it).
struct TextMaskKey {
    // The font at its supersampled size, not the size the caller asked for. Level is needed beside
    // it: size 10 at level 1 and size 20 at level 0 both give 20 here, yet reduce to different
    // masks.
    Font TextFont;
    int Level = 0;
    bool Center = false;
    QStringList Lines;
    std::vector<int> Widths;
    int LineHeight = 0, Ascent = 0;
    QSize Size;
    bool operator==(const TextMaskKey &) const = default;
};

// Hashes only some of the key's fields. Keys that differ just in line widths, line height, ascent
// or total height share a hash and are told apart by operator==. A field may be left out here
// without harm, but one that is hashed must also be compared.
struct TextMaskKeyHash {
    std::size_t operator()(const TextMaskKey &k) const
    {
        std::size_t h = qHash(k.TextFont.Name) ^ (std::size_t(k.TextFont.Size) << 1) ^ (std::size_t(k.TextFont.Style) << 9);
        for (const QString &line : k.Lines)
            h = h * 31 + qHash(line);
        return h ^ (std::size_t(k.Level) << 17) ^ (std::size_t(k.Center) << 21) ^ (std::size_t(k.Size.width()) << 23);
    }
};

// Bounded: when the masks would take more than this, the cache starts over.
constexpr std::size_t kTextMaskCacheBytes = 4u << 20;
// Larger texts are drawn without keeping their mask.
constexpr int kMaxCachedMaskPixels = 256 * 1024;

struct TextMaskCache {
    std::unordered_map<TextMaskKey, TextMask, TextMaskKeyHash> Masks;
    // Running total of the estimated mask sizes; it must go back to zero whenever Masks is
    // cleared.
    std::size_t Bytes = 0;
};

TextMaskCache &textMaskCache()
{
    thread_local TextMaskCache cache;
    return cache;
}

// Paints the block white on black into an area of Cols x Rows target pixels
// (f times that in samples) and reduces every f x f block to the average of
// one channel.
// Skip is the first column and row of the text (in target pixels) that the
// mask holds.
void renderTextMask(const Font &TextFont, const TextBlock &Block, bool Center, int Level, int Cols, int Rows,
                    TextMask &Mask, QPoint Skip = QPoint())
{
    const int f = 1 << Level;
    const QSize area(Cols * f, Rows * f);
    QImage &image = textImage(area);
    // The image can be larger than this text needs, so the area is passed separately. Skip counts
    // target pixels and is scaled to samples: skipping 3 columns at f = 4 shifts the text 12
    // samples to the left.
    PaintTextBlockWhite(image, area, TextFont, Block, Center, -Skip * f);
    Mask.Width = Cols;
    Mask.Height = Rows;
    Mask.Alpha.resize(std::size_t(Cols) * std::size_t(Rows));
    // Shifting by 2 * Level divides by f * f. At level 2 a wholly white block sums to 16 * 255 =
    // 4080, and 4080 >> 4 is 255; a single white sample gives 255 >> 4 = 15.
    const int shift = 2 * Level; // the block of f x f samples
    // One pointer for each sample row of a block, so Level must not exceed 4 (f = 16). DrawTextAA
    // clamps it to that.
    const QRgb *rows[16];
    for (int ty = 0; ty < Rows; ++ty) {
        for (int j = 0; j < f; ++j)
            rows[j] = reinterpret_cast<const QRgb *>(image.constScanLine(ty * f + j));
        std::uint8_t *out = Mask.Alpha.data() + std::size_t(ty) * std::size_t(Cols);
        for (int tx = 0; tx < Cols; ++tx) {
            int sum = 0;
            const int x0 = tx * f;
            for (int j = 0; j < f; ++j)
                for (int i = 0; i < f; ++i)
                    sum += qGreen(rows[j][x0 + i]);
            out[tx] = std::uint8_t(sum >> shift);
        }
    }
}

// Limit in samples for one side of a text drawn without the cache; dividing it by f gives target
// pixels.
constexpr int kMaxTextImageSide = 4 * Bitmap32::MaxSide;

} // namespace

// Each character is one step of the stipple, '1' for ink and '0' for a gap. Solid, and a value
// outside the enumeration, gives a single '1'.
QString LineStylePattern(TKivGRLineStyle Style)
{
    switch (Style) {
    case grDashed: return QStringLiteral("111111000000");
    case grDotted: return QStringLiteral("1100");
    case grDashDot: return QStringLiteral("1111110000110000");
    case grSolid: break;
    }
    return QStringLiteral("1");
}

// Gaps are stored as transparent entries so that they keep their length: a dashed line gets six
// entries of Color followed by six transparent ones.
void SetLineStipple(Bitmap32 &Bitmap, TKivGRLineStyle Style, TColor32 Color)
{
    const QString pattern = LineStylePattern(Style);
    std::vector<TColor32> colors;
    colors.reserve(std::size_t(pattern.size()));
    for (const QChar c : pattern)
        colors.push_back(c == QLatin1Char('1') ? Color : clTransparentWhite32);
    Bitmap.SetStipple(std::move(colors));
}

// Size is the reach from the centre, not the full width: Size 4 at X = 10 spans 6 to 14. The edges
// are computed in double and then saturated, so a centre near the limits of TFixed does not
// overflow.
void DrawMarker(Bitmap32 &Bitmap, TKivGRShape Shape, TFixed X, TFixed Y, TColor32 LineColor, TColor32 FillColor,
                bool Filled, int Size)
{
    const TFixed s = FixedFromInt(Size);
    const TFixed L = SaturateFixed(double(X) - s), T = SaturateFixed(double(Y) - s);
    const TFixed R = SaturateFixed(double(X) + s), B = SaturateFixed(double(Y) + s);
    auto shape = [&](const TArrayOfFixedPoint &points) {
        // The fill comes first so that the outline lies on top of it.
        if (Filled)
            G32DrawPolygonFlags(Bitmap, points, FillColor, dfFillAndEdge, true, TPolyFillMode::pfAlternate);
        G32DrawPolygonFlags(Bitmap, points, LineColor, dfAntialiasedOutline, true, TPolyFillMode::pfAlternate);
    };
    const TFixed one = FixedOne, halfPixel = FixedOne / 2;
    switch (Shape) {
    case grNone: break;
    case grCircle:
        if (Filled)
            G32DrawEllipse(Bitmap, {L, T, R, B}, FillColor, dfFillAndEdge);
        // A filled circle whose outline has the same colour is finished by the fill alone.
        if (!Filled || FillColor != LineColor)
            G32DrawEllipse(Bitmap, {L, T, R, B}, LineColor, dfAntialiasedOutline);
        break;
    case grSquare: shape({{L, T}, {R, T}, {R, B}, {L, B}}); break;
    case grDiamond: shape({{X, T}, {L, Y}, {X, B}, {R, Y}}); break;
    case grTriangle: shape({{L, B}, {X, T}, {R, B}}); break;
    case grCross:
        Bitmap.LineXS(SaturateFixed(double(L) + one), SaturateFixed(double(T) + one), R, B, LineColor, false);
        Bitmap.LineXS(SaturateFixed(double(L) + one), SaturateFixed(double(B) - one), R, T, LineColor, false);
        break;
    case grPlus:
        Bitmap.LineXS(L, SaturateFixed(double(Y) - halfPixel), R, SaturateFixed(double(Y) - halfPixel), LineColor,
                      false);
        Bitmap.LineXS(SaturateFixed(double(X) - halfPixel), T, SaturateFixed(double(X) - halfPixel), B, LineColor,
                      false);
        break;
    }
}

// With DT_CALCRECT only Rect is changed and nothing is drawn; otherwise Rect is left as it was.
// Both uses share the layout below, so measured and drawn sizes agree.
void DrawTextAA(Bitmap32 &Bitmap, const QString &Text, int Level, unsigned Flags, TRect &Rect, TColor32 Color)
{
    Level = std::clamp(Level, 0, 4);
    const int f = 1 << Level;
    const TRect at = Rect;
    Font font = Bitmap.GetFont();
    // A document's font size is taken as it stands: the supersampled size is
    // bounded (far past any page) so that a size near the int's limit stays one.
    font.Size = int(std::clamp<std::int64_t>(std::int64_t(font.Size) * f, -(1 << 24), 1 << 24));
    // The wrap width is scaled like the font. The product is taken in 64 bits and limited to 2^30,
    // and a negative rectangle width counts as 0.
    const TextBlock block = LayoutTextBlock(Bitmap.Metrics(), font, Text, (Flags & DT_WORDBREAK) != 0,
                                            int(std::clamp<std::int64_t>(std::int64_t(f) * at.Width(), 0, 1 << 30)));
    const int measuredW = block.Size.width(), measuredH = block.Size.height();
    const int W = Level > 0 ? measuredW >> Level : measuredW;
    const int H = Level > 0 ? measuredH >> Level : measuredH;
    // The shift drops a partly covered last column, and the extra one makes room for it: 103
    // samples at level 2 give 25, so 26 columns.
    const int textW = Level > 0 ? W + 1 : W;
    if (Flags & DT_CALCRECT) {
        Rect = TRect{at.Left, at.Top, at.Left + textW, at.Top + H};
        return;
    }
    if (Bitmap.Empty() || textW <= 0 || H <= 0 || AlphaComponent(Color) == 0)
        return;
    // Text wider than the rectangle gets a negative margin when centred and sticks out on both
    // sides: width 20 with 26 columns starts 3 pixels left of it.
    int left = at.Left, top = at.Top;
    if (Flags & DT_CENTER)
        left = at.Left + (at.Width() - textW) / 2;
    if (Flags & DT_VCENTER)
        top = at.Top + (at.Height() - H) / 2;
    // Only the part of the text that lands on the bitmap is rendered.
    const int visibleW = std::min(textW, Bitmap.Width() - left), visibleH = std::min(H, Bitmap.Height() - top);
    if (visibleW <= 0 || visibleH <= 0 || left + textW <= 0 || top + H <= 0)
        return;
    const bool center = (Flags & DT_CENTER) != 0;
    const TextMask *mask = nullptr;
    TextMask scratch;
    QPoint maskAt; // the text's column and row at the mask's top left
    if (std::int64_t(textW) * H <= kMaxCachedMaskPixels) {
        // The whole text, kept for the next time it is drawn.
        TextMaskCache &cache = textMaskCache();
        TextMaskKey key{font, Level, center, block.Lines, block.Widths, block.LineHeight, block.Ascent, block.Size};
        auto found = cache.Masks.find(key);
        if (found == cache.Masks.end()) {
            renderTextMask(font, block, center, Level, textW, H, scratch);
            const std::size_t bytes = scratch.Alpha.size() + sizeof(TextMask) + sizeof(TextMaskKey);
            // Cleared before the new mask goes in, never after, so that found and the mask pointer
            // taken from it stay valid. A mask here has at most 256 * 1024 bytes, so it fits an
            // emptied cache.
            if (cache.Bytes + bytes > kTextMaskCacheBytes) {
                cache.Masks.clear();
                cache.Bytes = 0;
            }
            cache.Bytes += bytes;
            found = cache.Masks.emplace(std::move(key), std::move(scratch)).first;
        }
        mask = &found->second;
    } else {
        // Only the part of a large text that lands on the bitmap is rendered:
        // a text starting far left of (or above) the bitmap is rendered from
        // where it enters it, not from its own start.
        maskAt = QPoint(std::max(0, -left), std::max(0, -top));
        const int cols = std::min(visibleW - maskAt.x(), kMaxTextImageSide / f);
        const int rows = std::min(visibleH - maskAt.y(), kMaxTextImageSide / f);
        if (cols <= 0 || rows <= 0)
            return;
        renderTextMask(font, block, center, Level, cols, rows, scratch, maskAt);
        mask = &scratch;
    }
    const int master = AlphaComponent(Color);
    // The loop runs in text coordinates. Starting at -left and -top or later keeps target columns
    // and rows from going negative, and subtracting maskAt turns a text position into a mask
    // position.
    const int firstX = std::max({0, -left, maskAt.x()}), firstY = std::max({0, -top, maskAt.y()});
    const int lastX = std::min(visibleW, maskAt.x() + mask->Width);
    const int lastY = std::min(visibleH, maskAt.y() + mask->Height);
    for (int ty = firstY; ty < lastY; ++ty) {
        const std::uint8_t *cover = mask->Alpha.data() + std::size_t(ty - maskAt.y()) * std::size_t(mask->Width);
        TColor32 *target = Bitmap.ScanLine(top + ty);
        for (int tx = firstX; tx < lastX; ++tx) {
            const int alpha = cover[tx - maskAt.x()];
            if (alpha == 0)
                continue;
            // The colour's own alpha is scaled by the coverage, so translucent text keeps its
            // smooth edges.
            const int a = MulDiv255(alpha, master);
            if (a > 0)
                target[left + tx] = BlendOver(Color, a, target[left + tx]);
        }
    }
}

QSize TextExtentAA(Bitmap32 &Bitmap, const QString &Text, int Level)
{
    TRect r;
    // Colour 0 does no harm, as measuring returns before the alpha is tested.
    DrawTextAA(Bitmap, Text, Level, DT_CALCRECT, r, 0);
    return QSize(r.Right, r.Bottom);
}

QSize TextExtentWrappedAA(Bitmap32 &Bitmap, const QString &Text, int Level, int MaxWidth)
{
    // MaxWidth only sets where lines wrap. Right is then overwritten with the measured width, and
    // since Left and Top are 0, Right and Bottom are the size.
    TRect r{0, 0, MaxWidth, 0};
    DrawTextAA(Bitmap, Text, Level, DT_CALCRECT | DT_WORDBREAK, r, 0);
    return QSize(r.Right, r.Bottom);
}

// Swaps reversed edges: {10, 5, 2, 8} becomes {2, 5, 10, 8}.
void NormalizeRect(TRect &Rect)
{
    if (Rect.Left > Rect.Right)
        std::swap(Rect.Left, Rect.Right);
    if (Rect.Top > Rect.Bottom)
        std::swap(Rect.Top, Rect.Bottom);
}

void MoveToFixed(Bitmap32 &Bitmap, TFixed X, TFixed Y)
{
    Bitmap.MoveToX(X, Y);
}

// Draws only when the target lies in another pixel than the pen; fractions are shifted away first.
// From 5.0 to 5.9 is no step, from 5.9 to 6.0 is one. A skipped call leaves the pen in place, so
// small steps add up until they cross into a new pixel.
void LineToMinStep(Bitmap32 &Bitmap, TFixed X, TFixed Y)
{
    const TFixedPoint pen = Bitmap.PenPos();
    const double dx = double(X >> 16) - (pen.X >> 16), dy = double(Y >> 16) - (pen.Y >> 16);
    if (std::trunc(std::hypot(dx, dy)) >= 1)
        Bitmap.LineToXSP(X, Y);
}

// A single segment gets its width from three parallel lines, one in the middle and one half of
// Width to either side. With more points Width is not used.
void DrawStippledPolyline(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, TColor32 Color,
                          TKivGRLineStyle Style, float Width)
{
    if (Points.size() < 2)
        return;
    SetLineStipple(Bitmap, Style, Color);
    if (Points.size() == 2) {
        const TFixedPoint a = Points[0], b = Points[1];
        const double dx = FixedToFloat(b.X) - FixedToFloat(a.X), dy = FixedToFloat(b.Y) - FixedToFloat(a.Y);
        const double len = std::hypot(dx, dy);
        // Two equal points give a zero direction instead of a division by zero.
        const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
        // The direction turned by a right angle, half of Width long: a line to the right with
        // Width 4 gives (0, -2), so the side lines run 2 pixels above and below.
        const double ox = Width / 2.0 * uy, oy = Width / 2.0 * -ux;
        for (double side : {0.0, 1.0, -1.0}) {
            const TFixedPoint p = offsetPixels(a, side * ox, side * oy), q = offsetPixels(b, side * ox, side * oy);
            // Each of the three lines starts the pattern afresh, so their dashes lie side by side.
            Bitmap.ResetStippleCounter();
            Bitmap.LineXSP(p.X, p.Y, q.X, q.Y, true);
        }
    } else {
        // One stippled line after the other, the last with its last pixel.
        Bitmap.LinesXSP(Points.data(), Points.size(), true);
        Bitmap.MoveToX(Points.back().X, Points.back().Y);
    }
    // The stipple belongs to the bitmap and would otherwise carry over to the next stippled line.
    SetLineStipple(Bitmap, grSolid, Color);
}

void DrawStyledPolyline(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, TColor32 Color, TKivGRLineStyle Style,
                        float Width)
{
    // A dashed style wins over the width; a solid line of practically no width takes the thin
    // path, and other solid lines are stroked as polygons.
    if (Style != grSolid || std::abs(Width) <= 0.0001f) {
        if (Points.size() < 2)
            return;
        if (Style != grSolid) {
            DrawStippledPolyline(Bitmap, Points, Color, Style, Width);
            return;
        }
        DrawPolylineFixed(Bitmap, Points, Color, false, true);
        return;
    }
    const TStrokeStyle stroke{Color, Fixed(Width), 0, 0};
    G32DrawStrokedPolygon(Bitmap, Points, false, stroke, TFillStyle{0, true}, true, TPolyFillMode::pfWinding);
}

void DrawStyledEllipse(Bitmap32 &Bitmap, const TFixedRect &Rect, TColor32 Color, TKivGRLineStyle Style, float Width)
{
    // Ellipses are not dashed: a style other than solid gives the thin solid outline, whatever
    // Width is.
    if (std::abs(Width) <= 0.0001f || Style != grSolid) {
        G32DrawEllipse(Bitmap, Rect, Color, dfAntialiasedOutline);
        return;
    }
    G32DrawEllipseStroked(Bitmap, Rect, TStrokeStyle{Color, Fixed(Width), 0, 0}, TFillStyle{0, true}, true);
}

// The tip is at To, and the base lies Size pixels back along the line, reaching Size / 3 to either
// side. From (0, 0) to (10, 0) with Size 6 the base corners are (4, -2) and (4, 2). If both points
// coincide, the head shrinks to that point.
void DrawArrowHeadFixed(Bitmap32 &Bitmap, TFixedPoint From, TFixedPoint To, TColor32 Color, int Size)
{
    const double fx = FixedToFloat(From.X), fy = FixedToFloat(From.Y);
    const double tx = FixedToFloat(To.X), ty = FixedToFloat(To.Y);
    double len;
    if (fy == ty)
        len = std::abs(tx - fx);
    else if (fx == tx)
        len = std::abs(ty - fy);
    else
        len = std::hypot(tx - fx, ty - fy);
    const double ux = len > 0 ? (tx - fx) / len : 0, uy = len > 0 ? (ty - fy) / len : 0;
    const double nx = -uy, ny = ux;
    const double bx = tx - Size * ux, by = ty - Size * uy;
    const double w = Size / 3.0;
    const TArrayOfFixedPoint head = {To, FixedPointFromFloat(bx - w * nx, by - w * ny),
                                     FixedPointFromFloat(bx + w * nx, by + w * ny)};
    G32DrawPolygonFlags(Bitmap, head, Color, dfAntialiasedFill, true, TPolyFillMode::pfAlternate);
}

// The shapes are whole-pixel offsets from (X, Y), so the symbol has one fixed size, with its
// points between X - 5 and X + 10 and between Y - 9 and Y + 5. The last shape is filled with
// LineColor even when Filled is false.
void DrawPaintBucket(Bitmap32 &Bitmap, int X, int Y, TColor32 LineColor, bool Filled, TColor32 FillColor)
{
    auto points = [X, Y](std::initializer_list<std::pair<int, int>> offsets) {
        TArrayOfFixedPoint p;
        for (const auto &[dx, dy] : offsets)
            p.push_back(FixedPointFromInt(X + dx, Y + dy));
        return p;
    };
    const TArrayOfFixedPoint bucket = points({{6, 0}, {1, 5}, {-5, 1}, {-1, -6}});
    if (Filled)
        G32DrawPolygonFlags(Bitmap, bucket, FillColor, dfFillAndEdge, true, TPolyFillMode::pfAlternate);
    G32DrawPolygonFlags(Bitmap, bucket, LineColor, dfAntialiasedOutline, true, TPolyFillMode::pfAlternate);
    Bitmap.LineXS(FixedFromInt(X + 2), FixedFromInt(Y - 1), FixedFromInt(X + 2), FixedFromInt(Y - 9), LineColor,
                  true);
    const TArrayOfFixedPoint drop = points({{2, -2}, {7, -1}, {9, 1}, {10, 5}, {8, 5}, {7, 1}, {4, -1}});
    G32DrawPolygonFlags(Bitmap, drop, LineColor, dfFillAndEdge, true, TPolyFillMode::pfAlternate);
}

double PointSegmentDistance(int PX, int PY, bool Infinite, double X1, double Y1, double X2, double Y2)
{
    const double px = PX, py = PY;
    const double l2 = (X1 - X2) * (X1 - X2) + (Y1 - Y2) * (Y1 - Y2);
    auto ends = [&] { return std::min(std::hypot(px - X1, py - Y1), std::hypot(px - X2, py - Y2)); };
    // The ends practically coincide and give no direction to divide by, so even an infinite line
    // is measured as a point.
    if (l2 <= 1e-6)
        return ends();
    // r is where the perpendicular from the point meets the line, 0 at the first end and 1 at the
    // second. For (3, 4) and a segment from (0, 0) to (10, 0) it is 0.3, s is -0.4, and the
    // distance 0.4 * 10 = 4. For (13, 4) r is 1.3, so the nearer end counts and gives 5, unless
    // Infinite keeps it at 4.
    const double r = ((px - X1) * (X2 - X1) + (py - Y1) * (Y2 - Y1)) / l2;
    if ((r >= 0 && r <= 1) || Infinite) {
        const double s = ((Y1 - py) * (X2 - X1) - (X1 - px) * (Y2 - Y1)) / l2;
        return std::abs(s) * std::sqrt(l2);
    }
    return ends();
}
