// The geometry routines of drawn objects: lines cut to a box, parabola
// points, three-point and spline curves, distances and angles, and a few
// drawings checked by their pixels.
#include "GraphTestParts.h"
#include "graphframe/GraphObjectGeometry.h"

#include <gtest/gtest.h>

namespace {

void expectPt(const TKivGraphPt &P, double X, double Y, const char *What)
{
    EXPECT_NEAR(P.X, X, 1e-9) << What;
    EXPECT_NEAR(P.Y, Y, 1e-9) << What;
}

} // namespace

TEST(GraphObjectGeometry, ExtendLineToBox)
{
    struct Case {
        TKivGraphPt P, Q, E1, E2;
        const char *What;
    };
    const Case cases[] = {
        {GraphPt(1, 1), GraphPt(1, 4), GraphPt(1, -10), GraphPt(1, 10), "vertical"},
        {GraphPt(1, 2), GraphPt(5, 2), GraphPt(-10, 2), GraphPt(10, 2), "horizontal"},
        {GraphPt(0, 0), GraphPt(1, 1), GraphPt(-10, -10), GraphPt(10, 10), "diagonal"},
        {GraphPt(0, 0), GraphPt(1, 3), GraphPt(-10.0 / 3, -10), GraphPt(10.0 / 3, 10), "steep"},
        {GraphPt(0, 5), GraphPt(1, 4.5), GraphPt(-10, 10), GraphPt(10, 0), "falling"},
    };
    for (const Case &c : cases) {
        TKivGraphPt a, b;
        ExtendLineToBox(c.P, c.Q, -10, 10, -10, 10, a, b);
        expectPt(a, c.E1.X, c.E1.Y, c.What);
        expectPt(b, c.E2.X, c.E2.Y, c.What);
    }
}

TEST(GraphObjectGeometry, ParabolaPoints)
{
    TKivGraphPtArray pts;
    // y = x^2 / 4 leaves the box through its top at x = +-sqrt(40).
    BuildParabolaPoints(pts, ptUpDown, -10, 10, -10, 10, GraphPt(0, 0), GraphPt(2, 1));
    ASSERT_EQ(pts.size(), 100u);
    expectPt(pts.front(), -std::sqrt(40.0), 10, "up-down start");
    expectPt(pts.back(), std::sqrt(40.0), 10, "up-down end");
    // Opening downward from (1, 2), inside the box at both ends.
    BuildParabolaPoints(pts, ptUpDown, -3, 3, -10, 10, GraphPt(1, 2), GraphPt(2, 1));
    // y(-3) = -14 lies below the box: the curve starts where it crosses y = -10.
    EXPECT_NEAR(pts.front().X, 1 - std::sqrt(12.0), 1e-9);
    EXPECT_NEAR(pts.front().Y, -10, 1e-9);
    expectPt(pts.back(), 3, -2, "down end");
    // Left-right: x = y^2 / 4 from the right edge back to it.
    BuildParabolaPoints(pts, ptLeftRight, -10, 10, -10, 10, GraphPt(0, 0), GraphPt(1, 2));
    ASSERT_EQ(pts.size(), 100u);
    expectPt(pts.front(), 10, -std::sqrt(40.0), "left-right start");
    // Degenerate ones: level with the vertex, straight above or below it.
    BuildParabolaPoints(pts, ptUpDown, -10, 10, -10, 10, GraphPt(1, 2), GraphPt(4, 2));
    ASSERT_EQ(pts.size(), 2u);
    expectPt(pts[0], -10, 2, "level");
    expectPt(pts[1], 10, 2, "level");
    BuildParabolaPoints(pts, ptUpDown, -10, 10, -10, 10, GraphPt(1, 2), GraphPt(1, 5));
    ASSERT_EQ(pts.size(), 2u);
    expectPt(pts[1], 1, 10, "ray up");
    BuildParabolaPoints(pts, ptUpDown, -10, 10, -10, 10, GraphPt(1, 2), GraphPt(1, -5));
    expectPt(pts[1], 1, -10, "ray down");
    BuildParabolaPoints(pts, ptLeftRight, -10, 10, -10, 10, GraphPt(1, 2), GraphPt(1, 7));
    ASSERT_EQ(pts.size(), 2u);
    expectPt(pts[0], 1, -10, "left-right level");
    expectPt(pts[1], 1, 10, "left-right level");
    BuildParabolaPoints(pts, ptLeftRight, -10, 10, -10, 10, GraphPt(1, 2), GraphPt(6, 2));
    ASSERT_EQ(pts.size(), 2u);
    expectPt(pts[1], 10, 2, "ray right");
    // A parabola that never reaches the box gives nothing (not NaN points).
    BuildParabolaPoints(pts, ptUpDown, -10, 10, -10, 10, GraphPt(0, 20), GraphPt(1, 21));
    EXPECT_TRUE(pts.empty());
}

TEST(GraphObjectGeometry, CurvesThroughPoints)
{
    const TKivCurve3 c = FitCurve3(GraphPt(0, 0), GraphPt(1, 1), GraphPt(2, 0));
    EXPECT_DOUBLE_EQ(c.E, 0.5);
    expectPt(c.At(0), 0, 0, "t = 0");
    expectPt(c.At(0.5), 1, 1, "t = 0.5");
    expectPt(c.At(1), 2, 0, "t = 1");
    TTestGraph t;
    const TKivGraphPtArray mid = Curve3Points(t.Graph, {GraphPt(0, 0), GraphPt(1, 1), GraphPt(2, 0)}, 101);
    ASSERT_EQ(mid.size(), 101u);
    expectPt(mid[50], 1, 1, "sampled middle");
    // Coinciding points: no division by zero.
    const TKivCurve3 same = FitCurve3(GraphPt(1, 1), GraphPt(1, 1), GraphPt(1, 1));
    expectPt(same.At(0.7), 1, 1, "one point");

    const TKivGraphPtArray spline = SplineCurvePoints({GraphPt(2, 0), GraphPt(0, 0), GraphPt(1, 1)}, 5);
    ASSERT_EQ(spline.size(), 5u);
    expectPt(spline[1], 0.5, 0.6875, "spline");
    expectPt(spline[4], 2, 0, "spline end");
    EXPECT_TRUE(SplineCurvePoints({GraphPt(2, 0)}, 5).empty());
}

TEST(GraphObjectGeometry, DistancesAndAngles)
{
    const TKivGraphPt a = GraphPt(0, 0), b = GraphPt(4, 0);
    EXPECT_DOUBLE_EQ(PointToSegmentDistance(a, b, false, 2, 3), 3);
    EXPECT_DOUBLE_EQ(PointToSegmentDistance(a, b, false, 7, 4), 5);
    EXPECT_DOUBLE_EQ(PointToSegmentDistance(a, b, true, 7, 4), 4);
    EXPECT_DOUBLE_EQ(PointToSegmentDistance(a, a, true, 3, 4), 5);
    TTestGraph t;
    t.Render();
    EXPECT_EQ(SegmentPixelDistance(t.Graph, a, b, false, 140, 127), 7);
    EXPECT_EQ(SegmentPixelDistance(t.Graph, a, b, true, 190, 127), 7);
    EXPECT_EQ(SegmentPixelDistance(t.Graph, a, b, false, 190, 120), 30);
    EXPECT_EQ(PointPixelDistance(&t.Graph, GraphPt(1, 1), 133, 114), 5);
    EXPECT_EQ(PointPixelDistance(nullptr, GraphPt(1, 1), 133, 114), -1);
    EXPECT_EQ(PixelDistance(&t.Graph, 1, 1, 130, 110), 0);
    struct Angle {
        TKivGraphPt A1, A2, B1, B2;
        double Degrees;
    };
    const Angle angles[] = {
        {a, b, a, GraphPt(0, 3), 90},           // perpendicular: 90, not the failure value
        {a, b, a, GraphPt(2, 2), 45},
        {a, b, GraphPt(5, 5), GraphPt(1, 5), 0}, // parallel, opposite directions
        {a, b, GraphPt(-1, 1), GraphPt(1, -1), 45},
        {a, a, a, b, 0},                         // a segment of length zero
    };
    for (const Angle &c : angles)
        EXPECT_NEAR(AngleBetweenSegments(c.A1, c.A2, c.B1, c.B2), c.Degrees, 1e-9) << c.Degrees;
}

TEST(GraphObjectGeometry, DrawnShapesByTheirPixels)
{
    TTestGraph t;
    t.Graph.SetIsotropic(false);
    t.Graph.AxisY().SetRange(-5, 5); // 20 pixels a unit upward, 10 across
    const Bitmap32 &rendered = t.Render();
    Bitmap32 b(240, 240);
    rendered.DrawTo(b, 0, 0);
    const TColor32 blue = Color32(0, 0, 255);
    // A circle of radius 2 units is an ellipse 40 pixels wide and 80 high.
    DrawCircle(b, t.Graph, blue, 0, grSolid, GraphPt(0, 0), GraphPt(2, 0));
    EXPECT_NE(b.Pixel(140, 120), clWhite32);
    EXPECT_NE(b.Pixel(120, 80), clWhite32);
    EXPECT_EQ(b.Pixel(120, 100), clWhite32);
    // A level parabola is the horizontal line across the graph.
    DrawParabola(b, t.Graph, blue, 0, ptUpDown, grSolid, GraphPt(1, 2), GraphPt(5, 2));
    for (int x : {21, 120, 219})
        EXPECT_NE(b.Pixel(x, 80), clWhite32) << x;
    // A filled triangle at alpha 200.
    FillPolygon(b, t.Graph, {GraphPt(-8, -4), GraphPt(-2, -4), GraphPt(-5, -1)}, Color32(255, 0, 0, 200));
    const TColor32 inside = b.Pixel(70, 190);
    EXPECT_EQ(RedComponent(inside), 255);
    EXPECT_EQ(GreenComponent(inside), MulDiv255(255, 55));
    // An arrow head at the tip of a segment, pointing away from its start.
    DrawSegment(b, t.Graph, blue, 1.2f, grSolid, GraphPt(2, -3), GraphPt(8, -3));
    DrawArrowHead(b, t.Graph, GraphPt(2, -3), GraphPt(8, -3), blue, 15);
    EXPECT_NE(b.Pixel(192, 178), clWhite32);
    EXPECT_EQ(b.Pixel(205, 178), clWhite32);
}
