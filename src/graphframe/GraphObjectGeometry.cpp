/*
 * Turns shapes given in graph units into pixels, for drawing and for measuring how near a point
 * is. Curves are first sampled into lists of graph points, which DrawPolyline then converts
 * through the two axes and strokes; segments, circles and arrow heads are converted directly. The
 * point builders and the fitting code paint nothing, so their results can be used without a
 * bitmap. Distances come in two sorts, rounded pixels and unrounded graph units, which must not be
 * compared with each other.
 */
#include "graphframe/GraphObjectGeometry.h"

#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivDataSpline.h"
#include "platform/GraphMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The tolerance is absolute, not relative to the size of the values compared. NaN does not count
// as zero.
bool isZero(double V, double Tolerance = 1e-12)
{
    return std::abs(V) <= Tolerance;
}

TFixedPoint toFixed(const TKivCustomGraph &Graph, const TKivGraphPt &P)
{
    return TFixedPoint{Graph.AxisX().ValueToFixed(P.X), Graph.AxisY().ValueToFixed(P.Y)};
}

TArrayOfFixedPoint toFixed(const TKivCustomGraph &Graph, const TKivGraphPtArray &Pts)
{
    TArrayOfFixedPoint points;
    points.reserve(Pts.size());
    for (const TKivGraphPt &p : Pts)
        points.push_back(toFixed(Graph, p));
    return points;
}

// Samples points at equal steps of the parameter from Start to End (both included).
template <class F>
void sample(TKivGraphPtArray &Pts, int Count, double Start, double End, F &&At)
{
    Pts.clear();
    // Room for every point at once: a curve is sampled each time a property
    // of its record is asked.
    Pts.reserve(std::size_t(std::max(Count, 0)));
    // Count must be at least 2, or the division is by zero; the callers reject smaller counts or
    // pass 100. The product is formed first, in double, so no integer division occurs. Five
    // samples from 0 to 1 fall at 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i < Count; ++i)
        Pts.push_back(At(Start + (End - Start) * i / (Count - 1)));
}

} // namespace

void ExtendLineToBox(const TKivGraphPt &P, const TKivGraphPt &Q, double XMin, double XMax, double YMin, double YMax,
                     TKivGraphPt &End1, TKivGraphPt &End2)
{
    // Tested before the slope is formed, which would divide by zero. Two equal points also end
    // here and give a vertical line. P.X is not checked against the box.
    if (isZero(Q.X - P.X)) {
        End1 = GraphPt(P.X, YMin);
        End2 = GraphPt(Q.X, YMax);
        return;
    }
    // A level line needs its own case because the cuts at YMin and YMax below divide by the slope.
    if (isZero(P.Y - Q.Y)) {
        End1 = GraphPt(XMin, P.Y);
        End2 = GraphPt(XMax, Q.Y);
        return;
    }
    const double slope = (Q.Y - P.Y) / (Q.X - P.X);
    // Takes the height of the line at a side of the box and, when that is too low or too high,
    // moves along the line to the edge it passed. Through (0, 0) and (1, 2) in a box of -10 to 10,
    // x = -10 gives y = -20, so the end becomes (-5, -10). A line that passes wholly above or
    // below the box gives the same point twice, outside the box.
    auto end = [&](double x) {
        TKivGraphPt e = GraphPt(x, P.Y + slope * (x - P.X));
        if (e.Y < YMin)
            e = GraphPt(P.X + (YMin - P.Y) / slope, YMin);
        else if (e.Y > YMax)
            e = GraphPt(P.X + (YMax - P.Y) / slope, YMax);
        return e;
    };
    End1 = end(XMin);
    End2 = end(XMax);
}

void DrawSegment(Bitmap32 &Bitmap, TKivCustomGraph &Graph, TColor32 Color, float Width, TKivGRLineStyle Style,
                 const TKivGraphPt &P, const TKivGraphPt &Q)
{
    DrawStyledPolyline(Bitmap, {toFixed(Graph, P), toFixed(Graph, Q)}, Color, Style, Width);
}

void DrawExtendedLine(Bitmap32 &Bitmap, TKivCustomGraph &Graph, TColor32 Color, float Width, TKivGRLineStyle Style,
                      const TKivGraphPt &P, const TKivGraphPt &Q)
{
    TKivGraphPt a, b;
    const TKivGraphAxis &x = Graph.AxisX(), &y = Graph.AxisY();
    ExtendLineToBox(P, Q, x.Minimum(), x.Maximum(), y.Minimum(), y.Maximum(), a, b);
    DrawSegment(Bitmap, Graph, Color, Width, Style, a, b);
}

void DrawArrowHead(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &From, const TKivGraphPt &Tip,
                   TColor32 Color, int Size)
{
    DrawArrowHeadFixed(Bitmap, toFixed(Graph, From), toFixed(Graph, Tip), Color, Size);
}

// Shrinks the heads on a short segment so that together they take at most two thirds of its length
// in pixels. With 30 pixels and Size 12, one head keeps 12, as 20 are allowed, while two heads get
// 10 each.
void DrawSegmentArrowHeads(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &P, const TKivGraphPt &Q,
                           bool Start, bool End, TColor32 Color, int Size)
{
    const int heads = int(Start) + int(End);
    if (heads == 0)
        return;
    const TFixedPoint p = toFixed(Graph, P), q = toFixed(Graph, Q);
    const double length = std::hypot(FixedToFloat(q.X) - FixedToFloat(p.X), FixedToFloat(q.Y) - FixedToFloat(p.Y));
    const int size = std::min(Size, int(length * 2 / 3 / heads));
    // The tip is the last of the two points, so the head at the start runs from q to p.
    if (Start)
        DrawArrowHeadFixed(Bitmap, q, p, Color, size);
    if (End)
        DrawArrowHeadFixed(Bitmap, p, q, Color, size);
}

void DrawCircle(Bitmap32 &Bitmap, TKivCustomGraph &Graph, TColor32 Color, float Width, TKivGRLineStyle Style,
                const TKivGraphPt &C, const TKivGraphPt &P)
{
    // The radius is measured in graph units, so axes of different scale show an ellipse. For
    // centre (2, 3) through (5, 7) it is 5, and the corners of the enclosing box are (-3, 8) and
    // (7, -2).
    const double r = std::hypot(P.X - C.X, P.Y - C.Y);
    const TFixedPoint a = toFixed(Graph, GraphPt(C.X - r, C.Y + r)), b = toFixed(Graph, GraphPt(C.X + r, C.Y - r));
    DrawStyledEllipse(Bitmap, TFixedRect{a.X, a.Y, b.X, b.Y}, Color, Style, Width);
}

void BuildParabolaPoints(TKivGraphPtArray &Pts, TKivParabolaType Type, double XMin, double XMax, double YMin,
                         double YMax, const TKivGraphPt &V, const TKivGraphPt &P)
{
    Pts.clear();
    // Worked as up-down; a left-right parabola exchanges the roles of x and y.
    const bool swap = Type == ptLeftRight;
    // Exchanging x and y twice restores them, so the same function brings the points in and takes
    // the results back out.
    auto flip = [swap](TKivGraphPt q) { return swap ? GraphPt(q.Y, q.X) : q; };
    const TKivGraphPt v = flip(V), p = flip(P);
    const double uMin = swap ? YMin : XMin, uMax = swap ? YMax : XMax;
    const double wMin = swap ? XMin : YMin, wMax = swap ? XMax : YMax;
    const double h = v.X, k = v.Y;
    // The focal length of w = (u - h)² / (4 · focal) + k, negative when the curve opens towards
    // smaller values. Vertex (0, 0) through (2, 4) gives 4 / 16 = 0.25, which is w = u². The
    // division may yield infinity or NaN; the next test catches that.
    const double focal = (p.X - h) * (p.X - h) / (4 * (p.Y - k));
    if (isZero(p.Y - k) || !std::isfinite(focal) || isZero(focal)) {
        if (isZero(p.Y - k)) {
            // A point level with the vertex, or equal to it, gives a straight line across the
            // whole box.
            Pts = {flip(GraphPt(uMin, k)), flip(GraphPt(uMax, k))};
        } else if (p.Y < k && p.X == h) {
            // V is still in the caller's coordinates and must not be flipped; only the new end
            // point is.
            Pts = {V, flip(GraphPt(h, wMin))};
        } else if (p.Y > k) {
            Pts = {V, flip(GraphPt(h, wMax))};
        }
        return;
    }
    auto w = [&](double u) { return (u - h) * (u - h) / (4 * focal) + k; };
    auto inside = [&](double value) { return std::isfinite(value) && value >= wMin && value <= wMax; };
    const double edge = focal > 0 ? wMax : wMin;
    // The square of the distance from h at which the curve meets the edge it opens towards. For w
    // = u² and an edge at 10 it is 10, so the curve is cut at about -3.16 and 3.16. It is negative
    // when the vertex already lies beyond that edge.
    const double reach = 4 * focal * (edge - k);
    double start = uMin, end = uMax;
    if (!inside(w(uMin)) || !inside(w(uMax))) {
        // The parabola leaves the box through its top (or bottom) edge; it
        // never enters a box that lies wholly on its outer side.
        if (reach < 0)
            return;
        // Each end is cut on its own, so a curve that leaves through one side of the box keeps
        // that side's limit. Only the edge it opens towards is used: a vertex beyond the opposite
        // edge still yields samples outside the box.
        if (!inside(w(uMin)))
            start = h - std::sqrt(reach);
        if (!inside(w(uMax)))
            end = h + std::sqrt(reach);
    }
    sample(Pts, 100, start, end, [&](double u) { return flip(GraphPt(u, w(u))); });
}

void DrawParabola(Bitmap32 &Bitmap, TKivCustomGraph &Graph, TColor32 Color, float Width, TKivParabolaType Type,
                  TKivGRLineStyle Style, const TKivGraphPt &V, const TKivGraphPt &P)
{
    TKivGraphPtArray pts;
    const TKivGraphAxis &x = Graph.AxisX(), &y = Graph.AxisY();
    BuildParabolaPoints(pts, Type, x.Minimum(), x.Maximum(), y.Minimum(), y.Maximum(), V, P);
    DrawPolyline(Bitmap, Graph, pts, Width, Style, Color);
}

// Fits A·t² + B·t from P0, for x and y separately, to reach P1 at t = e and P2 at t = 1, where e
// is the share of the path P0-P1-P2 that lies before P1. For (0, 0), (1, 1), (2, 0), e is 0.5 and
// the coefficients are AX 0, BX 2, AY -4, BY 4; t = 0.5 gives (1, 1) again.
TKivCurve3 FitCurve3(const TKivGraphPt &P0, const TKivGraphPt &P1, const TKivGraphPt &P2)
{
    const double d1 = std::hypot(P1.X - P0.X, P1.Y - P0.Y), d2 = std::hypot(P2.X - P1.X, P2.Y - P1.Y);
    const double s = d1 + d2;
    double e = 0, d = 1;
    if (!isZero(s)) {
        e = d1 / s;
        d = e * (e - 1);
        // This happens when P1 coincides with P0 or P2. Dividing by 1 then leaves all four
        // coefficients at 0, so the curve stays at P0.
        if (d == 0)
            d = 1;
    }
    TKivCurve3 c;
    c.E = e;
    c.X0 = P0.X;
    c.Y0 = P0.Y;
    const double dx1 = P1.X - P0.X, dx2 = P2.X - P0.X, dy1 = P1.Y - P0.Y, dy2 = P2.Y - P0.Y;
    c.AX = (dx1 - e * dx2) / d;
    c.BX = -(dx1 - e * e * dx2) / d;
    c.AY = (dy1 - e * dy2) / d;
    c.BY = -(dy1 - e * e * dy2) / d;
    return c;
}

TKivGraphPtArray Curve3Points(TKivCustomGraph &Graph, const TKivGraphPtArray &Pts, int Samples)
{
    TKivGraphPtArray result;
    if (Pts.size() < 3 || Samples < 2)
        return result;
    const double sx = Graph.AxisX().Maximum() - Graph.AxisX().Minimum();
    const double sy = Graph.AxisY().Maximum() - Graph.AxisY().Minimum();
    // Both spans are divisors in the scaling below.
    if (sx == 0 || sy == 0)
        return result;
    // Fitting in fractions of the axis spans makes e follow the proportions of the graph, not its
    // units. With spans of 100 and 1, the x distances would otherwise decide it almost alone. The
    // samples are scaled back afterwards. Points after the third are ignored.
    auto scaled = [&](const TKivGraphPt &p) { return GraphPt(p.X / sx, p.Y / sy); };
    const TKivCurve3 c = FitCurve3(scaled(Pts[0]), scaled(Pts[1]), scaled(Pts[2]));
    sample(result, Samples, 0.0, 1.0, [&](double t) {
        const TKivGraphPt p = c.At(t);
        return GraphPt(p.X * sx, p.Y * sy);
    });
    return result;
}

void DrawCurve3(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPtArray &Pts, float Width,
                TKivGRLineStyle Style, TColor32 Color)
{
    DrawPolyline(Bitmap, Graph, Curve3Points(Graph, Pts, 100), Width, Style, Color);
}

TKivGraphPtArray SplineCurvePoints(const TKivGraphPtArray &Pts, int Samples)
{
    TKivGraphPtArray result;
    if (Pts.size() < 2 || Samples < 2)
        return result;
    TKivDataSpline spline;
    for (const TKivGraphPt &p : Pts)
        spline.AddPoint(p);
    // Sorting must come before the first and last X are read, as they bound the sampling. The
    // curve therefore does not depend on the order in which the points were clicked.
    spline.SortPoints();
    const double first = spline.GetPoint(0).X, last = spline.GetPoint(spline.Count() - 1).X;
    sample(result, Samples, first, last, [&](double x) { return GraphPt(x, spline.ValueAt(x)); });
    return result;
}

void DrawSplineCurve(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPtArray &Pts, float Width,
                     TKivGRLineStyle Style, TColor32 Color)
{
    DrawPolyline(Bitmap, Graph, SplineCurvePoints(Pts, 100), Width, Style, Color);
}

void DrawPolyline(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPtArray &Pts, float Width,
                  TKivGRLineStyle Style, TColor32 Color)
{
    // DrawStyledPolyline takes colour, style and width in the reverse of this function's order.
    DrawStyledPolyline(Bitmap, toFixed(Graph, Pts), Color, Style, Width);
}

void FillPolygon(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPtArray &Pts, TColor32 Color)
{
    // Alternate filling leaves areas enclosed an even number of times empty, such as the centre of
    // a five-pointed star drawn in one stroke.
    G32DrawPolygonFlags(Bitmap, toFixed(Graph, Pts), Color, dfAntialiasedFill, true, TPolyFillMode::pfAlternate);
}

int PointPixelDistance(const TKivCustomGraph *Graph, const TKivGraphPt &Pt, int X, int Y)
{
    if (!Graph)
        return -1;
    const double dx = Graph->AxisX().ValueToPixel(Pt.X) - X, dy = Graph->AxisY().ValueToPixel(Pt.Y) - Y;
    // Rounds to the nearest whole pixel; in the default rounding mode a half goes to the even
    // number, so 2.5 becomes 2.
    return int(std::nearbyint(std::hypot(dx, dy)));
}

int PixelDistance(const TKivCustomGraph *Graph, double X1, double Y1, int X2, int Y2)
{
    return PointPixelDistance(Graph, GraphPt(X1, Y1), X2, Y2);
}

int SegmentPixelDistance(const TKivCustomGraph &Graph, const TKivGraphPt &A, const TKivGraphPt &B, bool Infinite,
                         int X, int Y)
{
    const TKivGraphAxis &x = Graph.AxisX(), &y = Graph.AxisY();
    // The ends are converted first and the distance taken in pixels, so a hit limit means the same
    // at every axis scale.
    return int(std::nearbyint(PointSegmentDistance(X, Y, Infinite, x.ValueToPixel(A.X), y.ValueToPixel(A.Y),
                                                   x.ValueToPixel(B.X), y.ValueToPixel(B.Y))));
}

double PointToSegmentDistance(const TKivGraphPt &A, const TKivGraphPt &B, bool Infinite, double X, double Y)
{
    const double l2 = (A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y);
    auto ends = [&] { return std::min(std::hypot(X - A.X, Y - A.Y), std::hypot(X - B.X, Y - B.Y)); };
    // Ends closer than about 0.00003 units count as a single point, even when Infinite is set,
    // because they give no usable direction.
    if (l2 <= 1e-9)
        return ends();
    // t is where the foot of the perpendicular falls, 0 at A and 1 at B. For A (0, 0), B (4, 0)
    // and the point (7, 4), t is 1.75: the segment answers 5, the distance to B, and the infinite
    // line answers 4.
    const double t = ((X - A.X) * (B.X - A.X) + (Y - A.Y) * (B.Y - A.Y)) / l2;
    if ((t >= 0 && t <= 1) || Infinite)
        return std::abs((A.Y - Y) * (B.X - A.X) - (A.X - X) * (B.Y - A.Y)) / std::sqrt(l2);
    return ends();
}

double AngleBetweenSegments(const TKivGraphPt &A1, const TKivGraphPt &A2, const TKivGraphPt &B1,
                            const TKivGraphPt &B2)
{
    const double ax = A2.X - A1.X, ay = A2.Y - A1.Y, bx = B2.X - B1.X, by = B2.Y - B1.Y;
    const double lengths = std::hypot(ax, ay) * std::hypot(bx, by);
    // A segment without length has no direction and gives 0, the same answer as parallel segments.
    if (lengths == 0 || !std::isfinite(lengths))
        return 0;
    // The absolute value ignores which way the segments run, so the result stays within 0 to 90
    // degrees: directions (1, 0) and (-1, 1) give 45, not 135. The cap at 1 absorbs rounding,
    // which could push the cosine of parallel segments slightly above it.
    const double c = std::min(std::abs(ax * bx + ay * by) / lengths, 1.0);
    if (c == 0)
        return 90;
    return ArcCosViaTan(c) * 180 / std::numbers::pi;
}
