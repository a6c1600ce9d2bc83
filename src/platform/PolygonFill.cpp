/*
 * Turns fixed-point shapes into per-pixel coverage and blends a colour into the bitmap by it. Qt
 * paints fills and mitred strokes into a shared image, round strokes are measured by distance into
 * a shared byte buffer, and one-pixel outlines go straight to the bitmap's own line methods. Both
 * buffers stay allocated between calls but are cleaned differently: the image is blacked just
 * before painting, the byte buffer is zeroed again as it is read. The flag functions only choose
 * between filling and outlining.
 */
#include "platform/PolygonFill.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The shared opaque image that coverage is rasterised into; grown to the
// largest bitmap drawn on, never shrunk.
QImage &coverageImage(QSize atLeast)
{
    static QImage image;
    if (image.width() < atLeast.width() || image.height() < atLeast.height()) {
        // Width and height grow separately: after 100 x 50, a request for 80 x 200 gives 100 x
        // 200.
        const QSize size(std::max(image.width(), atLeast.width()), std::max(image.height(), atLeast.height()));
        // Drops the old pixels first, so that two large images are not held at once; their content
        // is not needed.
        image = QImage();
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::black);
    }
    return image;
}

QPointF pixelPoint(TFixedPoint p)
{
    return QPointF(FixedToFloat(p.X), FixedToFloat(p.Y));
}

QPainterPath polygonPath(const TArrayOfArrayOfFixedPoint &Points, TPolyFillMode FillRule)
{
    QPainterPath path;
    path.setFillRule(FillRule == TPolyFillMode::pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const TArrayOfFixedPoint &poly : Points) {
        if (poly.size() < 3)
            continue;
        path.moveTo(pixelPoint(poly[0]));
        for (std::size_t i = 1; i < poly.size(); ++i)
            path.lineTo(pixelPoint(poly[i]));
        path.closeSubpath();
    }
    return path;
}

} // namespace

namespace {

// Rasterises what paint draws in white onto the black coverage image inside
// bounds (pixel coordinates), then blends Color into the bitmap by that
// coverage. Pixels without coverage are left alone.
template <class Paint>
void blendCoverage(Bitmap32 &Bitmap, const QRectF &bounds, TColor32 Color, bool Antialiased, Paint &&paint)
{
    if (Bitmap.Empty() || AlphaComponent(Color) == 0)
        return;
    // Written as a negated test so that bounds holding NaN, for which every comparison is false,
    // return here too.
    if (!(bounds.left() < Bitmap.Width() + 1 && bounds.right() > -1 && bounds.top() < Bitmap.Height() + 1 &&
          bounds.bottom() > -1))
        return;
    // The bounds are clamped to the bitmap before the casts, as converting a double beyond int's
    // range is undefined. One spare pixel is added on each side: 2.3 to 5.6 becomes columns 1 to
    // 7.
    const QRect box = QRect(QPoint(int(std::floor(std::max(bounds.left(), -1.0))) - 1,
                                   int(std::floor(std::max(bounds.top(), -1.0))) - 1),
                            QPoint(int(std::ceil(std::min(bounds.right(), double(Bitmap.Width())))) + 1,
                                   int(std::ceil(std::min(bounds.bottom(), double(Bitmap.Height())))) + 1))
                          .intersected(Bitmap.BoundsRect());
    if (box.isEmpty())
        return;
    // At least as large as the whole bitmap, so a pixel has the same x and y in both.
    QImage &cover = coverageImage(Bitmap.BoundsRect().size());
    {
        // The block ends the painter before the image's rows are read.
        QPainter p(&cover);
        p.setClipRect(box);
        // Removes what an earlier shape left here. Pixels outside the box may stay stale, since
        // the loop below reads only the box.
        p.fillRect(box, Qt::black);
        p.setRenderHint(QPainter::Antialiasing, Antialiased);
        paint(p);
    }
    const int alpha = AlphaComponent(Color);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const auto *cov = reinterpret_cast<const QRgb *>(cover.constScanLine(y));
        TColor32 *line = Bitmap.ScanLine(y);
        for (int x = box.left(); x <= box.right(); ++x) {
            // White on black gives equal colour channels, so green alone is the coverage, 0 to
            // 255.
            const int c = qGreen(cov[x]);
            if (c == 0)
                continue;
            // Coverage scales the colour's alpha: alpha 128 at coverage 128 gives about 64. Full
            // coverage needs no scaling, and a result of 0 leaves the pixel unwritten.
            const int a = c == 255 ? alpha : MulDiv255(alpha, c);
            if (a > 0)
                line[x] = BlendOver(Color, a, line[x]);
        }
    }
}

} // namespace

void FillPathCoverage(Bitmap32 &Bitmap, const QPainterPath &Path, TColor32 Color, bool Antialiased)
{
    if (Path.isEmpty())
        return;
    // The control points' rectangle is quick to find and encloses the curves; where it is too
    // large, only more empty pixels are scanned.
    blendCoverage(Bitmap, Path.controlPointRect(), Color, Antialiased,
                  [&Path](QPainter &p) { p.fillPath(Path, Qt::white); });
}

void FillPolyPolygon(Bitmap32 &Bitmap, const TArrayOfArrayOfFixedPoint &Points, TColor32 Color, bool Antialiased,
                     TPolyFillMode FillRule)
{
    FillPathCoverage(Bitmap, polygonPath(Points, FillRule), Color, Antialiased);
}

void DrawPolylineFixed(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, TColor32 Color, bool Closed,
                       bool Antialiased)
{
    const std::size_t n = Points.size();
    if (n == 0)
        return;
    // The flag last says whether the end point's pixel is drawn. Without antialiasing the ends are
    // rounded to whole pixels, halves to the even one in the default rounding mode: 2.5 becomes 2,
    // 3.5 becomes 4.
    auto segment = [&](TFixedPoint a, TFixedPoint b, bool last) {
        if (Antialiased) {
            Bitmap.LineXS(a.X, a.Y, b.X, b.Y, Color, last);
        } else {
            auto px = [](TFixed v) { return int(std::nearbyint(FixedToFloat(v))); };
            Bitmap.LineTS(px(a.X), px(a.Y), px(b.X), px(b.Y), Color, last);
        }
    };
    if (n == 1) {
        segment(Points[0], Points[0], true);
        return;
    }
    if (Antialiased) {
        // Flattened curves are many short lines: drawn in one call.
        Bitmap.LinesXS(Points.data(), n, Color, !Closed);
    } else {
        // Each segment leaves its end pixel to the next one, so a translucent colour is not
        // blended twice at the joints. Only the final segment of an open line draws its end.
        for (std::size_t i = 1; i < n; ++i)
            segment(Points[i - 1], Points[i], !Closed && i == n - 1);
    }
    // The closing segment draws the last point's pixel, left out above, and omits the first
    // point's, drawn already. When the two points are equal there is nothing to close.
    if (Closed && !FixedPointsEqual(Points[n - 1], Points[0]))
        segment(Points[n - 1], Points[0], false);
    Bitmap.MoveToX(Points[n - 1].X, Points[n - 1].Y);
}

void G32DrawPolyPolygonFlags(Bitmap32 &Bitmap, const TArrayOfArrayOfFixedPoint &Points, TColor32 Color,
                             std::uint8_t Flags, bool Closed, TPolyFillMode FillRule)
{
    // Must come before the fill test, as 15 has the fill bit set too. Closed and the high four
    // bits play no part here.
    if ((Flags & 15) == dfFillAndEdge) {
        FillPolyPolygon(Bitmap, Points, Color, false, FillRule);
        for (const TArrayOfFixedPoint &poly : Points)
            DrawPolylineFixed(Bitmap, poly, Color, true, true);
        return;
    }
    // Only the values 1 and 3 antialias: flags 5 give 1, an antialiased fill, while flags 6 give
    // 2, a plain one.
    const int quality = Flags & dfAntialiasMask;
    if (Flags & dfFill) {
        FillPolyPolygon(Bitmap, Points, Color, quality == 1 || quality == 3, FillRule);
        return;
    }
    for (const TArrayOfFixedPoint &poly : Points)
        DrawPolylineFixed(Bitmap, poly, Color, Closed, quality == 1 || quality == 3);
}

void G32DrawPolygonFlags(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, TColor32 Color, std::uint8_t Flags,
                         bool Closed, TPolyFillMode FillRule)
{
    // One array is drawn as a poly-polygon of one; the copy is cheap next to
    // the rasterising.
    G32DrawPolyPolygonFlags(Bitmap, TArrayOfArrayOfFixedPoint{Points}, Color, Flags, Closed, FillRule);
}

namespace {

QPainterPath polylinePath(const TArrayOfFixedPoint &Points, bool Closed)
{
    QPainterPath line;
    if (Points.empty())
        return line;
    line.moveTo(pixelPoint(Points[0]));
    for (std::size_t i = 1; i < Points.size(); ++i)
        line.lineTo(pixelPoint(Points[i]));
    if (Points.size() == 1)
        line.lineTo(pixelPoint(Points[0]));
    if (Closed)
        line.closeSubpath();
    return line;
}

QPen growPen(TFixed Width, double EdgeSharpness)
{
    // A pen lies half on each side of its line, hence the doubling: Width 1.5 needs a pen 3 wide.
    // EdgeSharpness is only tested against 0; its size does not alter the pen.
    return QPen(Qt::white, 2 * FixedToFloat(Width), Qt::SolidLine, EdgeSharpness > 0 ? Qt::SquareCap : Qt::RoundCap,
                EdgeSharpness > 0 ? Qt::MiterJoin : Qt::RoundJoin);
}

} // namespace

QPainterPath GrownOutline(const TArrayOfFixedPoint &Points, bool Closed, TFixed Width, double EdgeSharpness)
{
    if (Points.empty() || Width <= 0)
        return QPainterPath();
    QPainterPathStroker stroker(growPen(Width, EdgeSharpness));
    QPainterPath grown = stroker.createStroke(polylinePath(Points, Closed));
    // A stroke's outline overlaps itself at joins and crossings, where the odd-even rule would
    // leave holes.
    grown.setFillRule(Qt::WindingFill);
    return grown;
}

namespace {

// Thick strokes with round joins and ends are rasterised here as the union of
// capsules (one per segment): each pixel's coverage is its centre's distance
// to the nearest segment against half the stroke width, with a one-pixel
// ramp when antialiased. Qt's own wide-pen stroking gives the same area but
// costs about a third of a millisecond for a short polyline, too slow for
// graphs that stroke many curves. Mitred strokes still go to Qt.
std::vector<std::uint8_t> &capsuleCoverage(std::size_t size)
{
    static std::vector<std::uint8_t> coverage;
    // The buffer must be all zero between calls. That also lets bitmaps of different widths share
    // it, though rows are laid out by the current width.
    if (coverage.size() < size)
        coverage.assign(size, 0);
    return coverage;
}

// Works in two passes: the capsules first write their coverage into the buffer, then the touched
// rectangle is blended once and zeroed.
void strokeCapsules(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, bool Closed, double halfWidth,
                    TColor32 Color, bool Antialiased)
{
    const int width = Bitmap.Width(), height = Bitmap.Height();
    std::vector<std::uint8_t> &cov = capsuleCoverage(std::size_t(width) * std::size_t(height));
    // The antialiased ramp ends half a pixel beyond halfWidth; the rest is margin.
    const double reach = halfWidth + 1;
    QRect touched;
    auto capsule = [&](QPointF a, QPointF b) {
        const double minX = std::min(a.x(), b.x()) - reach, maxX = std::max(a.x(), b.x()) + reach;
        const double minY = std::min(a.y(), b.y()) - reach, maxY = std::max(a.y(), b.y()) + reach;
        if (maxX < 0 || maxY < 0 || minX > width || minY > height)
            return;
        const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(width - 1, int(std::ceil(maxX)));
        const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(height - 1, int(std::ceil(maxY)));
        if (x0 > x1 || y0 > y1)
            return;
        touched |= QRect(QPoint(x0, y0), QPoint(x1, y1));
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double len2 = dx * dx + dy * dy, len = std::sqrt(len2);
        // A segment of no length gets a zero direction, and its capsule becomes a disc around the
        // point.
        const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
        for (int y = y0; y <= y1; ++y) {
            const double py = y + 0.5;
            int from = x0, to = x1;
            // Only the columns within reach of the segment's line.
            if (std::abs(uy) > 1e-9) {
                // Column c is where the segment's line crosses this row, and half is the reach
                // measured along the row. From (10, 10) to (30, 30) with reach 3, row 20 has c =
                // 20.5 and half = 4.24, so columns 16 to 25 are tested instead of 7 to 33. Nearly
                // level segments skip this, as the division would blow up.
                const double c = a.x() + (py - a.y()) * ux / uy;
                const double half = reach / std::abs(uy);
                from = std::max(x0, int(std::floor(c - half)));
                to = std::min(x1, int(std::ceil(c + half)));
            }
            std::uint8_t *row = cov.data() + std::size_t(y) * std::size_t(width);
            for (int x = from; x <= to; ++x) {
                const double px = x + 0.5;
                // Position of the nearest point along the segment, 0 at a and 1 at b; clamping it
                // is what rounds the ends.
                double t = len2 > 0 ? ((px - a.x()) * dx + (py - a.y()) * dy) / len2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                const double d = std::hypot(px - (a.x() + t * dx), py - (a.y() + t * dy));
                int c;
                // With halfWidth 2, a distance of 1.5 gives 255, 2 gives 128 and 2.5 gives 0.
                if (Antialiased)
                    c = int(std::clamp(halfWidth + 0.5 - d, 0.0, 1.0) * 255 + 0.5);
                else
                    c = d <= halfWidth ? 255 : 0;
                // Keeping the larger value forms the union, so overlapping capsules do not darken
                // a translucent stroke.
                if (c > row[x])
                    row[x] = std::uint8_t(c);
            }
        }
    };
    const std::size_t n = Points.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        capsule(pixelPoint(Points[i]), pixelPoint(Points[i + 1]));
    // A single point is drawn as a dot. With two points the closing segment would only retrace the
    // first one.
    if (n == 1 || (Closed && n > 2))
        capsule(pixelPoint(Points[n - 1]), pixelPoint(Points[0]));
    const int alpha = AlphaComponent(Color);
    for (int y = touched.top(); y <= touched.bottom() && !touched.isEmpty(); ++y) {
        std::uint8_t *row = cov.data() + std::size_t(y) * std::size_t(width);
        TColor32 *line = Bitmap.ScanLine(y);
        for (int x = touched.left(); x <= touched.right(); ++x) {
            const int c = row[x];
            if (c == 0)
                continue;
            // Restores the all-zero buffer for the next stroke, so it must happen even when
            // nothing is blended below.
            row[x] = 0;
            const int a = c == 255 ? alpha : MulDiv255(alpha, c);
            if (a > 0)
                line[x] = BlendOver(Color, a, line[x]);
        }
    }
}

} // namespace

void G32DrawStrokedPolygon(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, bool Closed,
                           const TStrokeStyle &Stroke, const TFillStyle &Fill, bool Antialiased,
                           TPolyFillMode FillRule)
{
    // The fill goes first, so the stroke lies over its edge.
    if (!Fill.Clear)
        FillPolyPolygon(Bitmap, TArrayOfArrayOfFixedPoint{Points}, Fill.Color, Antialiased, FillRule);
    if (Points.empty() || Stroke.Width <= 0 || Bitmap.Empty() || AlphaComponent(Stroke.Color) == 0)
        return;
    if (Stroke.EdgeSharpness <= 0) {
        strokeCapsules(Bitmap, Points, Closed, FixedToFloat(Stroke.Width), Stroke.Color, Antialiased);
        return;
    }
    const QPainterPath line = polylinePath(Points, Closed);
    const QPen pen = growPen(Stroke.Width, Stroke.EdgeSharpness);
    // Mitres and square caps stick out further than half the pen, and the clip would cut them off
    // at tighter bounds. Width 1.5 gives a pen of 3 and a margin of 7.
    const double reach = pen.widthF() * 2.0 + 1;
    blendCoverage(Bitmap, line.controlPointRect().adjusted(-reach, -reach, reach, reach), Stroke.Color, Antialiased,
                  [&](QPainter &p) { p.strokePath(line, pen); });
}
