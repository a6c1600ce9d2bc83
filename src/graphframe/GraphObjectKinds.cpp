/*
 * Draws, previews and hit-tests the shapes placed on a graph, and creates one from its kind
 * number. Shapes other than the region fetch their points through pointsOf, and when that fails
 * Draw leaves the bitmap alone and DistanceTo answers -1. DrawPreview works on points handed in by
 * the caller instead, so a shape can be shown before it holds points of its own. DistanceTo takes
 * graph units and answers in pixels, with 0 inside a filled shape and -1 for no hit. The region
 * stands apart: it evaluates its own seed point, fills through its base class and keeps a label
 * placed beside that point.
 */
#include "graphframe/GraphObjectKinds.h"

#include "graphframe/GraphTextObject.h"
#include "graphframe/KivCustomGraph.h"
#include "platform/DoublePtList.h"
#include "utils/Error.h"

#include <cmath>
#include <limits>

namespace {

// Outline width of the rubber band for lines, circles, parabolas and curves. Filled shapes have no
// outline in the preview, and a flat rectangle passes its own width.
constexpr float kPreviewWidth = 1.5f;
constexpr int kArrowSize = 15;

// The object's points in graph units; false when there are not Count of them
// (any number for Count -1) or one does not evaluate.
bool pointsOf(const TAbstractGraphObject &Object, int Count, TKivGraphPtArray &Pts)
{
    // The callers index pts[0], pts[1] and so on without a further check, relying on this test.
    // With Count -1 an empty list passes as well, so those callers check the size themselves where
    // they need points.
    if (Count >= 0 && Object.GetPointCount() != Count)
        return false;
    try {
        Pts = Object.GraphPoints();
    } catch (const std::exception &) {
        // A failing expression ends here, so one bad point hides its object instead of breaking
        // off the painting or hit test of the whole graph.
        return false;
    }
    return true;
}

// The least distance from the pixel to the segments between consecutive
// samples, -1 when there is none.
int polylineDistance(const TKivCustomGraph &Graph, const TKivGraphPtArray &Samples, int X, int Y)
{
    // -1 means nothing found yet, which is why the loop tests best < 0 before comparing; without
    // it no distance could ever be less than the start value. Fewer than two samples leave it at
    // -1.
    int best = -1;
    for (std::size_t i = 1; i < Samples.size(); ++i) {
        const int d = SegmentPixelDistance(Graph, Samples[i - 1], Samples[i], false, X, Y);
        if (d >= 0 && (best < 0 || d < best))
            best = d;
    }
    return best;
}

// Works in graph units, so the answer does not depend on the zoom and there is no pixel tolerance
// around the edge.
bool insidePolygon(const TKivGraphPtArray &Pts, double X, double Y)
{
    TDoublePtList list;
    for (const TKivGraphPt &p : Pts)
        list.AddPoint(p);
    return list.PointInPolygon(X, Y);
}

// Alpha 200 of 255 makes the fill about 78 percent opaque, so what was drawn earlier shows
// through. The mask colour is passed on unchanged, because a mask needs the exact value.
TColor32 fillColor(TColor Color, bool MaskMode, TColor32 MaskColor)
{
    return MaskMode ? MaskColor : SetAlpha(Color32(Color), 200);
}

} // namespace

// ---- Lines

KIV_CHANGED_SETTER(TGraphLineObject, ExtendLine, bool, FExtendLine)
KIV_CHANGED_SETTER(TGraphLineObject, StartArrow, bool, FStartArrow)
KIV_CHANGED_SETTER(TGraphLineObject, EndArrow, bool, FEndArrow)

void TGraphLineObject::drawLine(Bitmap32 &Bitmap, const TKivGraphPt &P, const TKivGraphPt &Q, TColor32 Color,
                                float Width, TKivGRLineStyle Style, bool Arrows)
{
    // Dereferenced without a test: Draw and DrawPreview both check graph() before they come here.
    TKivCustomGraph &g = *graph();
    if (FExtendLine)
        DrawExtendedLine(Bitmap, g, Color, Width, Style, P, Q);
    else
        DrawSegment(Bitmap, g, Color, Width, Style, P, Q);
    if (!Arrows)
        return;
    // The heads sit at P and Q themselves, also on an extended line, not where that line leaves
    // the box.
    DrawSegmentArrowHeads(Bitmap, g, P, Q, FStartArrow, FEndArrow, Color, kArrowSize);
}

void TGraphLineObject::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    TKivGraphPtArray pts;
    if (!graph() || !pointsOf(*this, 2, pts))
        return;
    // Arrow heads bound no shaded region.
    drawLine(Bitmap, pts[0], pts[1], inkColor(MaskMode, MaskColor), inkWidth(MaskMode), inkStyle(MaskMode),
             !MaskMode);
    TAbstractGraphObject::Draw(Bitmap, MaskMode, MaskColor);
}

void TGraphLineObject::DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color)
{
    // The first two points count and further ones are ignored. With a single point placed there is
    // no direction yet, so nothing is drawn.
    if (graph() && Pts.size() >= 2)
        drawLine(Bitmap, Pts[0], Pts[1], Color, kPreviewWidth, LineStyle(), true);
}

int TGraphLineObject::DistanceTo(double X, double Y)
{
    TKivGraphPtArray pts;
    TKivCustomGraph *g = graph();
    if (!g || !pointsOf(*this, 2, pts))
        return -1;
    // The measuring is done in pixels because the two axes may have different scales, and a
    // tolerance in graph units would then differ by direction.
    const int px = XToPixel(X), py = YToPixel(Y);
    // Two equal points give no direction. For both at (3, 2) on a y axis from -10 to 10 the
    // distance is taken to the line through (3, -10) and (3, 10), whatever ExtendLine says.
    if (SameGraphPoint(pts[0], pts[1])) {
        const TKivGraphAxis &axisY = g->AxisY();
        return SegmentPixelDistance(*g, GraphPt(pts[0].X, axisY.Minimum()), GraphPt(pts[0].X, axisY.Maximum()), true,
                                    px, py);
    }
    return SegmentPixelDistance(*g, pts[0], pts[1], FExtendLine, px, py);
}

// A plain line starts out extended and without heads, so both settings are changed here. They are
// mere defaults: the kind follows the class, and changing the flags later does not turn the object
// into another kind.
TGraphArrowLineObject::TGraphArrowLineObject()
{
    SetExtendLine(false);
    SetEndArrow(true);
}

// As for the single arrow, but with a head at the first point too.
TGraphDblArrowLineObject::TGraphDblArrowLineObject()
{
    SetExtendLine(false);
    SetStartArrow(true);
    SetEndArrow(true);
}

// ---- Circle

TGraphCircleObject::TGraphCircleObject()
{
    HasLineStyle = false;
}

void TGraphCircleObject::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    TKivGraphPtArray pts;
    if (!graph() || !pointsOf(*this, 2, pts))
        return;
    DrawCircle(Bitmap, *graph(), inkColor(MaskMode, MaskColor), inkWidth(MaskMode), inkStyle(MaskMode), pts[0],
               pts[1]);
    TAbstractGraphObject::Draw(Bitmap, MaskMode, MaskColor);
}

void TGraphCircleObject::DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color)
{
    if (graph() && Pts.size() >= 2)
        DrawCircle(Bitmap, *graph(), Color, kPreviewWidth, LineStyle(), Pts[0], Pts[1]);
}

int TGraphCircleObject::DistanceTo(double X, double Y)
{
    TKivGraphPtArray pts;
    if (!graph() || !pointsOf(*this, 2, pts))
        return -1;
    const TKivGraphPt &c = pts[0];
    // The radius is measured in graph units, from the centre pts[0] to the point pts[1] on the
    // circle.
    const double r = std::hypot(pts[1].X - c.X, pts[1].Y - c.Y);
    const double d = std::hypot(X - c.X, Y - c.Y);
    // The centre has no single nearest point on the circle, and the next step would divide by
    // zero.
    if (d == 0)
        return -1;
    // Moves from the centre towards the point by the radius. With centre (0, 0), radius 5 and the
    // point (6, 8), d is 10 and the result is (3, 4). It is chosen in graph units and then
    // measured in pixels.
    const TKivGraphPt nearest = GraphPt(c.X + (X - c.X) * r / d, c.Y + (Y - c.Y) * r / d);
    return PixelDistance(graph(), nearest.X, nearest.Y, XToPixel(X), YToPixel(Y));
}

// ---- Parabola

KIV_CHANGED_SETTER(TGraphParabolaObject, ParabolaType, TKivParabolaType, FParabolaType)

void TGraphParabolaObject::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    TKivGraphPtArray pts;
    if (!graph() || !pointsOf(*this, 2, pts))
        return;
    DrawParabola(Bitmap, *graph(), inkColor(MaskMode, MaskColor), inkWidth(MaskMode), FParabolaType,
                 inkStyle(MaskMode), pts[0], pts[1]);
    TAbstractGraphObject::Draw(Bitmap, MaskMode, MaskColor);
}

void TGraphParabolaObject::DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color)
{
    if (graph() && Pts.size() >= 2)
        DrawParabola(Bitmap, *graph(), Color, kPreviewWidth, FParabolaType, LineStyle(), Pts[0], Pts[1]);
}

int TGraphParabolaObject::DistanceTo(double X, double Y)
{
    TKivGraphPtArray pts;
    TKivCustomGraph *g = graph();
    if (!g || !pointsOf(*this, 2, pts))
        return -1;
    // Worked as up-down; a left-right parabola swaps the roles of x and y.
    const bool swap = FParabolaType == ptLeftRight;
    // Swapping twice restores the point, so the same function takes points into the working system
    // and brings them back for measuring in lineDistance.
    auto flip = [swap](TKivGraphPt P) { return swap ? GraphPt(P.Y, P.X) : P; };
    const TKivGraphPt v = flip(pts[0]), p = flip(pts[1]), c = flip(GraphPt(X, Y));
    // Half the sides of the tolerance box in working coordinates. In a left-right parabola the
    // working x is the graph's y, so the two conversions change places. The absolute value keeps
    // them positive whatever the axis direction.
    const double dx = std::abs(swap ? PixelsToYLength(5) : PixelsToXLength(5));
    const double dy = std::abs(swap ? PixelsToXLength(5) : PixelsToYLength(5));
    const int px = XToPixel(X), py = YToPixel(Y);
    auto lineDistance = [&](TKivGraphPt A, TKivGraphPt B) {
        return SegmentPixelDistance(*g, flip(A), flip(B), true, px, py);
    };
    // Level with the vertex, the point would make the focal length below divide by zero. The
    // parabola has flattened into the line through both points.
    if (std::abs(p.Y - v.Y) <= 1e-6)
        return lineDistance(v, p);
    // Solves y = (x - vx)^2 / (4 focal) + vy for the curve through p. With vertex (0, 0) and p =
    // (4, 2) focal is 16 / 8 = 2; it is negative when the curve opens downwards.
    const double focal = (p.X - v.X) * (p.X - v.X) / (4 * (p.Y - v.Y));
    // With p almost straight above or below the vertex the curve folds into a ray from the vertex.
    // A position on the ray's side is measured to its line, one on the other side to the vertex.
    if (std::abs(focal) <= 1e-6) {
        if ((p.Y > v.Y && c.Y > v.Y) || (p.Y < v.Y && c.Y < v.Y))
            return lineDistance(v, p);
        // Takes pts[0] rather than v, because v is in swapped coordinates for a left-right
        // parabola.
        return PointPixelDistance(g, pts[0], px, py);
    }
    auto f = [&](double x) { return (x - v.X) * (x - v.X) / (4 * focal) + v.Y; };
    // Height of the curve at the box's left and right sides, less the box's top and bottom. One
    // common sign means the curve passes wholly above or below at both sides. With focal 2, vertex
    // (0, 0), the position (4, 2) and half sides 0.5, f gives 1.53 and 2.53, so the values are
    // -0.97, 0.03, 0.03 and 1.03: mixed, and the test goes on.
    const double d[4] = {f(c.X - dx) - (c.Y + dy), f(c.X + dx) - (c.Y + dy), f(c.X - dx) - (c.Y - dy),
                         f(c.X + dx) - (c.Y - dy)};
    const bool allAbove = d[0] > 0 && d[1] > 0 && d[2] > 0 && d[3] > 0;
    const bool allBelow = d[0] < 0 && d[1] < 0 && d[2] < 0 && d[3] < 0;
    if (allAbove || allBelow)
        return -1;
    // So near the position the curve is replaced by the straight line through its points at the
    // two sides of the box, which is brought back to graph coordinates for measuring.
    return lineDistance(GraphPt(c.X - dx, f(c.X - dx)), GraphPt(c.X + dx, f(c.X + dx)));
}

// ---- Point

TGraphPointObject::TGraphPointObject()
{
    HasLineStyle = false;
    SetNoClip(true);
}

KIV_CHANGED_SETTER(TGraphPointObject, DrawLines, bool, FDrawLines)
KIV_CHANGED_SETTER(TGraphPointObject, DrawValues, bool, FDrawValues)

void TGraphPointObject::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    // A point, its guide lines and its values bound no shaded region: drawn
    // into the region mask they would cut a light halo into the fill.
    TKivGraphPtArray pts;
    if (MaskMode || !graph() || !pointsOf(*this, 1, pts))
        return;
    // Drawn by the preview code in the object's own colour, so the placed point and its rubber
    // band look alike. A change to DrawPreview therefore changes both.
    DrawPreview(Bitmap, pts, Color32(Color()));
}

void TGraphPointObject::DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color)
{
    TKivCustomGraph *g = graph();
    if (!g || Pts.empty())
        return;
    const TKivGraphPt pt = Pts[0];
    const TKivGraphAxis &axisX = *GetAxisX(), &axisY = *GetAxisY();
    const TFixedPoint at{XToFixed(pt.X), YToFixed(pt.Y)};
    // Each guide line runs from an axis minimum to the point: with both minima 0 and the point (3,
    // 2), from (0, 2) and from (3, 0).
    if (FDrawLines) {
        DrawStyledPolyline(Bitmap, {TFixedPoint{XToFixed(axisX.Minimum()), at.Y}, at}, Color, grDotted, 1.2f);
        DrawStyledPolyline(Bitmap, {TFixedPoint{at.X, YToFixed(axisY.Minimum())}, at}, Color, grDotted, 1.2f);
    }
    if (FDrawValues) {
        const QPoint p = pixelOf(pt);
        const TRect &plot = g->PlotRect;
        // The font is set before measuring, because the size is taken from the bitmap's current
        // font. The y value sets it again further down, as the axes can have different label
        // fonts.
        Bitmap.SetFont(axisX.LabelFont());
        const QString xText = axisX.FormatValue(pt.X);
        const QSize xSize = TextExtentAA(Bitmap, xText, 2);
        int left = p.x() + 3;
        // Text that would cross the right edge moves to the left of the guide line. With the point
        // at pixel 390, a text 20 wide and the edge at 400, 393 + 20 is too far, so it starts at
        // 367.
        if (left + xSize.width() > plot.Right)
            left = p.x() - 3 - xSize.width();
        const int top = plot.Bottom - 3 - xSize.height();
        TRect xr{left, top, left + xSize.width(), top + xSize.height()};
        DrawTextAA(Bitmap, xText, 2, 0, xr, Color);
        Bitmap.SetFont(axisY.LabelFont());
        const QString yText = axisY.FormatValue(pt.Y);
        const QSize ySize = TextExtentAA(Bitmap, yText, 2);
        int yTop = p.y() - 3 - ySize.height();
        // Too close to the top, the y value goes below its guide line instead of above it.
        if (yTop < plot.Top)
            yTop = p.y() + 3;
        TRect yr{plot.Left + 3, yTop, plot.Left + 3 + ySize.width(), yTop + ySize.height()};
        DrawTextAA(Bitmap, yText, 2, 0, yr, Color);
    }
    // Drawn last, so that the marker covers the ends of the guide lines.
    DrawMarker(Bitmap, grCircle, at.X, at.Y, Color, Color, true, 3);
}

int TGraphPointObject::DistanceTo(double X, double Y)
{
    TKivGraphPtArray pts;
    if (!graph() || !pointsOf(*this, 1, pts))
        return -1;
    // Guide lines and value texts do not count as part of the point for a hit.
    return PointPixelDistance(graph(), pts[0], XToPixel(X), YToPixel(Y));
}

// ---- Triangle and polygon

TGraphTriangleObject::TGraphTriangleObject()
{
    HasLineStyle = false;
}

void TGraphTriangleObject::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    TKivGraphPtArray pts;
    if (!graph() || !pointsOf(*this, 3, pts))
        return;
    FillPolygon(Bitmap, *graph(), pts, fillColor(Color(), MaskMode, MaskColor));
    TAbstractGraphObject::Draw(Bitmap, MaskMode, MaskColor);
}

void TGraphTriangleObject::DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color)
{
    // Asks for exactly three points, since FillPolygon takes the whole list; until the third is
    // placed there is no area to show.
    if (graph() && Pts.size() == 3)
        FillPolygon(Bitmap, *graph(), Pts, Color);
}

int TGraphTriangleObject::DistanceTo(double X, double Y)
{
    TKivGraphPtArray pts;
    if (!pointsOf(*this, 3, pts))
        return -1;
    return insidePolygon(pts, X, Y) ? 0 : -1;
}

TGraphPolygonObject::TGraphPolygonObject()
{
    HasLineStyle = false;
}

void TGraphPolygonObject::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    TKivGraphPtArray pts;
    // Any number of points is accepted by pointsOf here, including none, hence the separate test
    // for an empty list.
    if (!graph() || !pointsOf(*this, -1, pts) || pts.empty())
        return;
    FillPolygon(Bitmap, *graph(), pts, fillColor(Color(), MaskMode, MaskColor));
    TAbstractGraphObject::Draw(Bitmap, MaskMode, MaskColor);
}

void TGraphPolygonObject::DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color)
{
    if (graph() && !Pts.empty())
        FillPolygon(Bitmap, *graph(), Pts, Color);
}

int TGraphPolygonObject::DistanceTo(double X, double Y)
{
    TKivGraphPtArray pts;
    if (!pointsOf(*this, -1, pts))
        return -1;
    return insidePolygon(pts, X, Y) ? 0 : -1;
}

// ---- Rectangle

TGraphRectangleObject::TGraphRectangleObject()
{
    HasLineStyle = false;
}

void TGraphRectangleObject::drawRect(Bitmap32 &Bitmap, const TKivGraphPt &P0, const TKivGraphPt &P1,
                                     TColor32 Fill, TColor32 LineColor, float Width, TKivGRLineStyle Style)
{
    TKivCustomGraph &g = *graph();
    // The corners are listed in order round the rectangle so that its sides do not cross: (1, 1)
    // and (4, 3) give (1, 1), (4, 1), (4, 3), (1, 3). A rectangle without width or height has no
    // area to fill and is drawn as a segment to stay visible.
    if (!SameGraphCoordinate(P0.X, P1.X) && !SameGraphCoordinate(P0.Y, P1.Y))
        FillPolygon(Bitmap, g, {P0, GraphPt(P1.X, P0.Y), P1, GraphPt(P0.X, P1.Y)}, Fill);
    else
        DrawSegment(Bitmap, g, LineColor, Width, Style, P0, P1);
}

void TGraphRectangleObject::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    TKivGraphPtArray pts;
    if (!graph() || !pointsOf(*this, 2, pts))
        return;
    drawRect(Bitmap, pts[0], pts[1], fillColor(Color(), MaskMode, MaskColor), inkColor(MaskMode, MaskColor),
             inkWidth(MaskMode), inkStyle(MaskMode));
    TAbstractGraphObject::Draw(Bitmap, MaskMode, MaskColor);
}

void TGraphRectangleObject::DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color)
{
    // The parameter Color hides the method of that name, hence this->. The fill takes the preview
    // colour, while a flat rectangle takes the object's own.
    if (graph() && Pts.size() >= 2)
        drawRect(Bitmap, Pts[0], Pts[1], Color, Color32(this->Color()), 1.2f, LineStyle());
}

int TGraphRectangleObject::DistanceTo(double X, double Y)
{
    TKivGraphPtArray pts;
    TKivCustomGraph *g = graph();
    if (!g || !pointsOf(*this, 2, pts))
        return -1;
    const TKivGraphPt &a = pts[0], &b = pts[1];
    // The two points may be any pair of opposite corners, so the lower and upper bounds are sorted
    // out first.
    if (X >= std::min(a.X, b.X) && X <= std::max(a.X, b.X) && Y >= std::min(a.Y, b.Y) && Y <= std::max(a.Y, b.Y))
        return 0;
    // The first corner is repeated at the end to close the outline; without it the fourth side
    // would not be measured. Unlike a triangle or polygon, a rectangle can thus be hit from just
    // outside.
    const TKivGraphPtArray outline{a, GraphPt(b.X, a.Y), b, GraphPt(a.X, b.Y), a};
    return polylineDistance(*g, outline, XToPixel(X), YToPixel(Y));
}

// ---- Curves

void TGraphCurve3Object::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    TKivGraphPtArray pts;
    if (!graph() || !pointsOf(*this, 3, pts))
        return;
    DrawCurve3(Bitmap, *graph(), pts, inkWidth(MaskMode), inkStyle(MaskMode), inkColor(MaskMode, MaskColor));
    TAbstractGraphObject::Draw(Bitmap, MaskMode, MaskColor);
}

void TGraphCurve3Object::DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color)
{
    if (graph() && Pts.size() == 3)
        DrawCurve3(Bitmap, *graph(), Pts, kPreviewWidth, LineStyle(), Color);
}

int TGraphCurve3Object::DistanceTo(double X, double Y)
{
    TKivGraphPtArray pts;
    if (!graph() || !pointsOf(*this, 3, pts))
        return -1;
    // 101 samples make 100 straight pieces, and the least distance to one of them stands for the
    // distance to the curve.
    return polylineDistance(*graph(), Curve3Points(*graph(), pts, 101), XToPixel(X), YToPixel(Y));
}

void TGraphCurveXObject::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    TKivGraphPtArray pts;
    // A curve needs two points at least, and pointsOf does not check that when called with -1.
    if (!graph() || !pointsOf(*this, -1, pts) || pts.size() < 2)
        return;
    DrawSplineCurve(Bitmap, *graph(), pts, inkWidth(MaskMode), inkStyle(MaskMode), inkColor(MaskMode, MaskColor));
    TAbstractGraphObject::Draw(Bitmap, MaskMode, MaskColor);
}

void TGraphCurveXObject::DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32 Color)
{
    if (graph() && Pts.size() >= 2)
        DrawSplineCurve(Bitmap, *graph(), Pts, kPreviewWidth, LineStyle(), Color);
}

int TGraphCurveXObject::DistanceTo(double X, double Y)
{
    TKivGraphPtArray pts;
    if (!graph() || !pointsOf(*this, -1, pts) || pts.size() < 2)
        return -1;
    return polylineDistance(*graph(), SplineCurvePoints(pts, 101), XToPixel(X), YToPixel(Y));
}

// ---- Region

TGraphRegionObject::TGraphRegionObject()
{
    SetDrawMarker(true);
}

TGraphRegionObject::TGraphRegionObject(const TGraphRegionObject &Other)
    : TKivGraphRegion(Other), IEditableGraphObject(), TGraphLabelHolder()
{
    // The points travel in written form and are read back with this object's own Evaluator, so
    // they do not depend on the other region's. The label pointer is still null at this time, so
    // the label update inside ReadPoints does nothing.
    ReadPoints(Other.WritePoints());
}

TGraphRegionObject::~TGraphRegionObject()
{
    // The region releases its label here. If the label goes first, LabelFreed clears the pointer,
    // so it is not released twice.
    FreeGraphObjectLabel(*this, FObjectLabel);
}

void TGraphRegionObject::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    if (FPoints.Count() == 0)
        return;
    try {
        // Evaluated anew at each drawing, since the seed's coordinates can be expressions. The
        // location must be set before the base class fills from it; when evaluation fails the
        // region is not drawn.
        const TKivGraphPt seed = FPoints.At(0).GetPoint();
        SetLocation(seed.X, seed.Y);
    } catch (const std::exception &) {
        return;
    }
    TKivGraphRegion::Draw(Bitmap, MaskMode, MaskColor);
}

void TGraphRegionObject::DrawSeedMarker(Bitmap32 &Bitmap)
{
    if (FPoints.Count() > 0)
        TKivGraphRegion::DrawSeedMarker(Bitmap);
}

int TGraphRegionObject::DistanceTo(double X, double Y)
{
    if (FPoints.Count() == 0 || !GetGraph())
        return -1;
    try {
        // Measured to the seed, not to the shaded area: a position deep inside the fill can still
        // be far from the region.
        return PointPixelDistance(GetGraph(), FPoints.At(0).GetPoint(), XToPixel(X), YToPixel(Y));
    } catch (const std::exception &) {
        return -1;
    }
}

void TGraphRegionObject::SetPoint(int Index, double X, double Y)
{
    // When the values are not taken over, neither the label nor the graph is told of a change.
    if (!FPoints.SetValues(Index, X, Y))
        return;
    UpdateLabel();
    Changed();
}

void TGraphRegionObject::DrawPreview(Bitmap32 &Bitmap, const TKivGraphPtArray &Pts, TColor32)
{
    if (!GetGraph() || Pts.empty())
        return;
    DrawPaintBucket(Bitmap, XToPixel(Pts[0].X), YToPixel(Pts[0].Y), Color32(255, 203, 90), true,
                    Color32(51, 102, 204));
}

TKivGraphExprPt &TGraphRegionObject::AddPoint()
{
    // The point is bound to this region's evaluator. The label is not moved here; it follows at
    // the next UpdateLabel.
    TKivGraphExprPt &p = FPoints.Add(Evaluator);
    Changed();
    return p;
}

void TGraphRegionObject::CreateLabel(IGraphObjectManager *Manager)
{
    // An existing label is kept, so repeated calls do not create a second one.
    if (FObjectLabel)
        return;
    FObjectLabel = CreateGraphObjectLabel(*this, *this, nullptr, Manager);
    UpdateLabel();
}

QString TGraphRegionObject::GetLabelText() const
{
    return FObjectLabel ? FObjectLabel->Text() : QString();
}

void TGraphRegionObject::SetLabelText(IGraphObjectManager *Manager, const QString &Text)
{
    // Does nothing when there is a label already, so the same call sets a first text or replaces
    // an old one. The pointer is tested afterwards because creation may yield none.
    CreateLabel(Manager);
    if (!FObjectLabel)
        return;
    FObjectLabel->SetText(Text);
    UpdateLabel();
}

void TGraphRegionObject::UpdateLabel()
{
    TGraphObjectLabel *label = FObjectLabel;
    if (!label || FPoints.Count() == 0)
        return;
    try {
        const int right = FPoints.RightMost();
        // The label gets its anchor point on the first call, and later calls overwrite that same
        // point.
        if (label->GetPointCount() == 0)
            label->AddPoint();
        label->GetPoint(0).Assign(FPoints.At(right));
        label->RefPoint = right;
    } catch (const std::exception &) {
        // A seed that does not evaluate leaves the label where it is.
    }
    // Alignment and margin are applied even when the seed did not evaluate; just the position is
    // left as it was.
    label->SetHAlignment(taLeftJustify);
    label->SetVAlignment(taMiddle);
    // The text starts past the seed's paint-bucket marker (DrawPaintBucket:
    // its paint drop reaches 10 pixels right of the seed), with a label's
    // usual gap of 5 pixels, rather than on the marker.
    label->SetMargin(DrawMarker() ? 10 + 5 : 5);
    label->PositionSet = true;
    label->Changed();
}

void TGraphRegionObject::ReadPoints(const QByteArray &Data)
{
    // The points are read first because the label is placed from them.
    FPoints.Read(Data, Evaluator);
    UpdateLabel();
    Changed();
}

void TGraphRegionObject::LabelFreed(TGraphObjectLabel *Label)
{
    // Compared first, so that news of some other label does not detach the current one.
    if (FObjectLabel == Label)
        FObjectLabel = nullptr;
}

double TGraphRegionObject::DistanceTo(int X, int Y)
{
    if (!GetGraph())
        return -1;
    // The pixel position becomes graph units, which selects the double overload; passing the int
    // values on would call this method again.
    return DistanceTo(PixelToX(X), PixelToY(Y));
}

// ---- Kinds

std::unique_ptr<TKivGraphPart> NewGraphObject(int Kind)
{
    switch (Kind) {
    case gokLine: return std::make_unique<TGraphLineObject>();
    case gokCircle: return std::make_unique<TGraphCircleObject>();
    case gokParabolaUpDown:
    case gokParabolaLeftRight: {
        auto p = std::make_unique<TGraphParabolaObject>();
        // One class serves both kinds, and its GetKind is derived from this type, so the type must
        // be set for the object to report the kind it was created for.
        p->SetParabolaType(Kind == gokParabolaUpDown ? ptUpDown : ptLeftRight);
        return p;
    }
    case gokPoint: return std::make_unique<TGraphPointObject>();
    case gokTriangle: return std::make_unique<TGraphTriangleObject>();
    case gokRectangle: return std::make_unique<TGraphRectangleObject>();
    case gokCurve3: return std::make_unique<TGraphCurve3Object>();
    case gokCurveX: return std::make_unique<TGraphCurveXObject>();
    case gokArrowLine: return std::make_unique<TGraphArrowLineObject>();
    case gokDblArrowLine: return std::make_unique<TGraphDblArrowLineObject>();
    case gokText: return std::make_unique<TGraphTextObject>();
    case gokRegion: return std::make_unique<TGraphRegionObject>();
    case gokPolygon: return std::make_unique<TGraphPolygonObject>();
    }
    // An unknown kind gives a null pointer, which the caller has to test for.
    return nullptr;
}
