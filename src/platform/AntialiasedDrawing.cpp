/*
 * Builds cubic Bezier paths for ellipses, arcs, pies, smooth curves and glyph outlines and hands
 * them to the path and polygon drawing routines. A path is one start point followed by three
 * points per segment: two handles and an end point. Straight edges are written as cubics too, so
 * one array can hold both. The ellipse, arc and pie calls build their path in one shared buffer,
 * and coordinates are worked out in double and saturated on the way back to TFixed in many places,
 * so that far-off shapes do not wrap around.
 */
#include "platform/AntialiasedDrawing.h"

#include "platform/Font.h"
#include "platform/FontMetrics.h"
#include "platform/GlyphOutline.h"

#include <QPainterPath>
#include <cmath>

namespace {

// The ellipse path reused by every ellipse call.
TArrayOfFixedPoint &ellipseBuffer()
{
    // The next ellipse, arc or pie call overwrites this array, so a reference to it must not be
    // kept after drawing.
    static TArrayOfFixedPoint path;
    return path;
}

TFixed half(TFixed a, TFixed b)
{
    // Added in 64 bits, as the sum of two large coordinates can exceed TFixed even though their
    // mean fits.
    return TFixed((std::int64_t(a) + b) / 2);
}

void ellipsePoints(TFixed L, TFixed T, TFixed R, TFixed B, TFixed cx, TFixed cy, TFixed ox, TFixed oy,
                   TArrayOfFixedPoint &path)
{
    auto add = [](TFixed a, TFixed d) { return SaturateFixed(double(a) + d); };
    // Thirteen points: the start and four quarter curves of three. Entries 0, 3, 6, 9 and 12 lie
    // on the ellipse (left, top, right, bottom, left again), the others are handles; the last
    // equals the first, which closes the shape.
    path = {{L, cy},
            {L, add(cy, -oy)},
            {add(cx, -ox), T},
            {cx, T},
            {add(cx, ox), T},
            {R, add(cy, -oy)},
            {R, cy},
            {R, add(cy, oy)},
            {add(cx, ox), B},
            {cx, B},
            {add(cx, -ox), B},
            {L, add(cy, oy)},
            {L, cy}};
}

TFixed handle(double extent)
{
    // The extent is the full width or height, while the circle factor applies to a radius, hence
    // the division by 2.
    return SaturateFixed(std::trunc(extent * BezierCircleFactor / 2));
}

} // namespace

void EllipseRectBeziers(const TFixedRect &Rect, TArrayOfFixedPoint &Path)
{
    const TFixed cx = half(Rect.Left, Rect.Right), cy = half(Rect.Top, Rect.Bottom);
    ellipsePoints(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, cx, cy,
                  handle(double(Rect.Right) - Rect.Left), handle(double(Rect.Bottom) - Rect.Top), Path);
}

// Replaces what Path held, despite the name; nothing is appended.
void AddEllipseBeziers(TFixedPoint Centre, TFixed Width, TFixed Height, TArrayOfFixedPoint &Path)
{
    const TFixed hw = Width / 2, hh = Height / 2;
    const TFixed L = SaturateFixed(double(Centre.X) - hw), R = SaturateFixed(double(Centre.X) + hw);
    const TFixed T = SaturateFixed(double(Centre.Y) - hh), B = SaturateFixed(double(Centre.Y) + hh);
    ellipsePoints(L, T, R, B, Centre.X, Centre.Y, handle(Width), handle(Height), Path);
}

// Angle is in radians. A quarter turn takes the offset (10, 0) to (0, -10), which is above the
// centre where y grows downward. Turning the handles along with the end points turns the whole
// curve, so no new curve has to be fitted.
void RotateFixedPoints(TArrayOfFixedPoint &Points, TFixedPoint Centre, double Angle)
{
    const double c = std::cos(Angle), s = std::sin(Angle);
    for (TFixedPoint &p : Points) {
        const double dx = double(p.X) - Centre.X, dy = double(p.Y) - Centre.Y;
        p.X = SaturateFixed(std::nearbyint(c * dx + s * dy + Centre.X));
        p.Y = SaturateFixed(std::nearbyint(c * dy - s * dx + Centre.Y));
    }
}

// Draws a curve through all the points, each handle lying parallel to the line between the
// neighbours of its point. Two points or fewer give an empty Path. Path is cleared before Points
// is read, so the two must be different arrays.
void CardinalToBeziers(const TArrayOfFixedPoint &Points, bool Closed, TArrayOfFixedPoint &Path, double Tension)
{
    Path.clear();
    const std::size_t n = Points.size();
    if (n <= 2)
        return;
    // Tension 0 gives 1/6 and tension 1 gives 0, which puts the handles on the points and makes
    // the segments straight. At tension 0, a point at x 10 between neighbours at 0 and 60 gets its
    // outgoing handle at 10 + 60 / 6 = 20.
    const double d = (1 - Tension) / 6;
    // Wraps around the ends for closed curves: index -1 is the last point and index n the first.
    // Adding n first keeps the remainder from going negative.
    auto at = [&](std::ptrdiff_t i) { return Points[std::size_t((i + std::ptrdiff_t(n)) % std::ptrdiff_t(n))]; };
    auto offset = [d](TFixedPoint p, TFixedPoint to, TFixedPoint from, double sign) {
        return TFixedPoint{FixedOffset(p.X, sign * d * (double(to.X) - from.X)),
                           FixedOffset(p.Y, sign * d * (double(to.Y) - from.Y))};
    };
    const std::size_t segments = Closed ? n : n - 1;
    Path.reserve(3 * segments + 1);
    Path.push_back(Points[0]);
    for (std::size_t i = 0; i < segments; ++i) {
        const auto k = std::ptrdiff_t(i);
        const TFixedPoint p = at(k), q = at(k + 1);
        // An open curve has no neighbour beyond its ends, so there the end point serves as its own
        // handle and the index never wraps.
        const TFixedPoint c1 = !Closed && i == 0 ? p : offset(p, q, at(k - 1), 1);
        const TFixedPoint c2 = !Closed && i == n - 2 ? q : offset(q, at(k + 2), p, -1);
        Path.push_back(c1);
        Path.push_back(c2);
        Path.push_back(q);
    }
}

void G32DrawEllipse(Bitmap32 &Bitmap, const TFixedRect &Rect, TColor32 Color, std::uint8_t Flags)
{
    TArrayOfFixedPoint &path = ellipseBuffer();
    EllipseRectBeziers(Rect, path);
    DrawBezierPath(Bitmap, path, Color, Flags, true, TPolyFillMode::pfAlternate);
}

void G32DrawEllipseStroked(Bitmap32 &Bitmap, const TFixedRect &Rect, const TStrokeStyle &Stroke,
                           const TFillStyle &Fill, bool Antialiased)
{
    TArrayOfFixedPoint &path = ellipseBuffer();
    EllipseRectBeziers(Rect, path);
    DrawBezierPathStroked(Bitmap, path, true, Stroke, Fill, Antialiased, TPolyFillMode::pfAlternate);
}

void G32DrawRotatedEllipse(Bitmap32 &Bitmap, TFixedPoint Centre, TFixed Width, TFixed Height, double Angle,
                           TColor32 Color, std::uint8_t Flags)
{
    TArrayOfFixedPoint &path = ellipseBuffer();
    AddEllipseBeziers(Centre, Width, Height, path);
    RotateFixedPoints(path, Centre, Angle);
    DrawBezierPath(Bitmap, path, Color, Flags, true, TPolyFillMode::pfAlternate);
}

void G32DrawArc(Bitmap32 &Bitmap, TFixedPoint Centre, TFixed RX, TFixed RY, double StartAngle, double EndAngle,
                TColor32 Color, std::uint8_t Flags)
{
    TArrayOfFixedPoint &path = ellipseBuffer();
    path.clear();
    AddArcBeziers(Centre, RX, RY, StartAngle, EndAngle, path);
    if (!path.empty())
        DrawBezierPath(Bitmap, path, Color, Flags, false, TPolyFillMode::pfAlternate);
}

void G32DrawEllipticPie(Bitmap32 &Bitmap, TFixedPoint Centre, TFixed RX, TFixed RY, double StartAngle,
                        double EndAngle, TColor32 Color, std::uint8_t Flags)
{
    TArrayOfFixedPoint &path = ellipseBuffer();
    path.clear();
    AddArcBeziers(Centre, RX, RY, StartAngle, EndAngle, path);
    if (path.empty())
        return;
    // A straight segment from the arc's end to the centre.
    path.push_back(path.back());
    path.push_back(Centre);
    path.push_back(Centre);
    DrawBezierPath(Bitmap, path, Color, Flags, true, TPolyFillMode::pfAlternate);
}

void G32DrawPie(Bitmap32 &Bitmap, TFixedPoint Centre, TFixed R, double StartAngle, double EndAngle, TColor32 Color,
                std::uint8_t Flags)
{
    G32DrawEllipticPie(Bitmap, Centre, R, R, StartAngle, EndAngle, Color, Flags);
}

void G32DrawSmoothCurves(Bitmap32 &Bitmap, const TArrayOfArrayOfFixedPoint &Curves, TColor32 Color, double Tension,
                         bool Closed, std::uint8_t Flags)
{
    TArrayOfArrayOfFixedPoint paths(Curves.size());
    for (std::size_t i = 0; i < Curves.size(); ++i)
        CardinalToBeziers(Curves[i], Closed, paths[i], Tension);
    // Curves of two points or fewer came back as empty paths and are left out before drawing.
    std::erase_if(paths, [](const TArrayOfFixedPoint &p) { return p.empty(); });
    DrawBezierPaths(Bitmap, paths, Color, Flags, Closed, TPolyFillMode::pfAlternate);
}

void G32DrawGlyphText(Bitmap32 &Bitmap, const Font &Font, TFixed X, TFixed Y, const QString &Text, TColor32 Color,
                      std::uint8_t Flags, const TFloatMatrix &Matrix)
{
    if (Bitmap.Empty() || Text.isEmpty())
        return;
    // Applies only the 2 x 2 part of the matrix; the position comes from X, Y and the pen.
    // Advances go through it as well, so the pen follows a rotated or slanted baseline.
    auto linear = [&Matrix](QPointF p) {
        return QPointF(Matrix[0][0] * p.x() + Matrix[1][0] * p.y(), Matrix[0][1] * p.x() + Matrix[1][1] * p.y());
    };
    const TFixedRect clip = BitmapClip(Bitmap);
    FontMetrics &metrics = Bitmap.Metrics();
    double penX = 0, penY = 0;
    TArrayOfArrayOfFixedPoint contours;
    TArrayOfFixedPoint contour;
    for (const QChar ch : Text) {
        const QPainterPath outline = GlyphOutline(Font, ch);
        const QPointF advance = linear(QPointF(metrics.TextWidthW(Font, QString(ch)), 0));
        if (outline.isEmpty()) {
            // The cell increment counts y upwards.
            penX += std::nearbyint(advance.x() + 0.5);
            // Characters without an outline, such as a space, move the pen by whole steps: an
            // advance of 4.3 becomes nearbyint(4.8) = 5. A y advance of 0 gives nearbyint(0.5) =
            // 0, so level text stays on its line.
            penY -= std::nearbyint(-advance.y() + 0.5);
            continue;
        }
        const double ox = FixedToFloat(X) + penX, oy = FixedToFloat(Y) + penY;
        auto place = [&](QPointF p) {
            const QPointF t = linear(p);
            return FixedPointFromFloat(ox + t.x(), oy + t.y());
        };
        contours.clear();
        auto closeContour = [&] {
            if (contour.empty())
                return;
            // An open outline is closed by a straight cubic back to its first point, which keeps
            // the count at one plus a multiple of three.
            if (!(contour.back() == contour.front())) {
                const TFixedPoint last = contour.back();
                contour.insert(contour.end(), {last, contour.front(), contour.front()});
            }
            const TArrayOfFixedPoint &flat = FlattenBezierPath(contour, BezierTolerance, clip);
            if (flat.size() > 2 && !PointsOutsideOnOneSide(flat.data(), flat.size(), clip))
                contours.push_back(flat);
            contour.clear();
        };
        for (int i = 0; i < outline.elementCount(); ++i) {
            const QPainterPath::Element e = outline.elementAt(i);
            const TFixedPoint p = place(e);
            if (e.isMoveTo()) {
                closeContour();
                contour.push_back(p);
            } else if (e.isLineTo()) {
                // A QPainterPath begins with a move, so contour already has a point here. Lines of
                // no length are skipped.
                if (!(p == contour.back())) {
                    const TFixedPoint last = contour.back();
                    contour.insert(contour.end(), {last, p, p});
                }
            } else if (e.type == QPainterPath::CurveToElement && i + 2 < outline.elementCount()) {
                // Qt stores a cubic as three elements, first handle, second handle and end point,
                // so the loop steps over the two extra ones.
                contour.push_back(p);
                contour.push_back(place(outline.elementAt(i + 1)));
                contour.push_back(place(outline.elementAt(i + 2)));
                i += 2;
            }
        }
        closeContour();
        if (!contours.empty())
            G32DrawPolyPolygonFlags(Bitmap, contours, Color, Flags, true, TPolyFillMode::pfAlternate);
        // Drawn characters move the pen by the exact advance, so fractions add up along the text
        // instead of being rounded away.
        penX += advance.x();
        penY += advance.y();
    }
}
