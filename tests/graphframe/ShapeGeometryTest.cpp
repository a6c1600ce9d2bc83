// The numbers behind the shapes: ellipse handles, rotation, cardinal-spline
// control points, and the point-to-segment distance.
#include "platform/AntialiasedDrawing.h"
#include "platform/GraphDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

QPointF px(TFixedPoint p)
{
    return FixedToQPointF(p);
}

} // namespace

TEST(ShapeGeometry, EllipseHandlesAndRotation)
{
    TArrayOfFixedPoint path;
    EllipseRectBeziers({0, 0, FixedFromInt(10), FixedFromInt(10)}, path);
    ASSERT_EQ(path.size(), 13u);
    EXPECT_EQ(path[0], FixedPointFromInt(0, 5));
    EXPECT_EQ(path[3], FixedPointFromInt(5, 0));
    EXPECT_EQ(path[12], path[0]);
    // Handles 0.2761 of the size away from the quarter points.
    EXPECT_NEAR(5 - px(path[1]).y(), 2.7614, 1e-3);
    EXPECT_NEAR(px(path[4]).x() - 5, 2.7614, 1e-3);

    AddEllipseBeziers(FixedPointFromInt(50, 50), FixedFromInt(20), FixedFromInt(10), path);
    ASSERT_EQ(path.size(), 13u);
    EXPECT_EQ(path[0], FixedPointFromInt(40, 50));
    EXPECT_EQ(path[3], FixedPointFromInt(50, 45));
    EXPECT_EQ(path[6], FixedPointFromInt(60, 50));
    // A quarter turn counter-clockwise on screen: the right end goes to the top.
    RotateFixedPoints(path, FixedPointFromInt(50, 50), std::numbers::pi / 2);
    EXPECT_EQ(path[6], FixedPointFromInt(50, 40));
    EXPECT_EQ(path[0], FixedPointFromInt(50, 60));
}

TEST(ShapeGeometry, CardinalSplineControlPoints)
{
    const TArrayOfFixedPoint square{FixedPointFromInt(0, 0), FixedPointFromInt(60, 0), FixedPointFromInt(60, 60),
                                    FixedPointFromInt(0, 60)};
    TArrayOfFixedPoint path;
    CardinalToBeziers(square, false, path, 0);
    ASSERT_EQ(path.size(), 3 * 4 - 2u);
    EXPECT_EQ(path[1], square[0]); // no neighbour before the first point
    EXPECT_EQ(path[8], square[3]); // nor after the last

    CardinalToBeziers(square, true, path, 0);
    ASSERT_EQ(path.size(), 3 * 4 + 1u);
    // Catmull-Rom handles: a sixth of the neighbours' difference, mirrored
    // about the square's middle, so the loop is symmetric.
    EXPECT_EQ(path[1], FixedPointFromInt(10, -10));
    EXPECT_EQ(path[2], FixedPointFromInt(50, -10));
    EXPECT_EQ(path[4], FixedPointFromInt(70, 10));
    EXPECT_EQ(path[5], FixedPointFromInt(70, 50));
    for (int k : {0, 3, 6, 9, 12})
        EXPECT_EQ(path[std::size_t(k)], square[std::size_t(k / 3 % 4)]);

    // Tension 1 gives straight lines: the handles lie on the points.
    CardinalToBeziers(square, false, path, 1);
    EXPECT_EQ(path[1], square[0]);
    EXPECT_EQ(path[2], square[1]);
    CardinalToBeziers({square[0], square[1]}, false, path, 0);
    EXPECT_TRUE(path.empty());
}

TEST(ShapeGeometry, PointSegmentDistance)
{
    struct Case {
        int px, py;
        bool infinite;
        double x1, y1, x2, y2, distance;
    };
    const Case cases[] = {
        {0, 0, false, 10, 10, 20, 10, std::sqrt(200.0)},
        {0, 0, true, 10, 10, 20, 10, 10},
        {15, 0, false, 10, 10, 20, 10, 10},
        {25, 10, false, 10, 10, 20, 10, 5},
        {3, 4, false, 0, 0, 0, 0, 5}, // a point segment
        {0, 5, false, -5, -5, 5, 5, std::sqrt(12.5)},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(PointSegmentDistance(c.px, c.py, c.infinite, c.x1, c.y1, c.x2, c.y2), c.distance, 1e-12)
            << c.px << "," << c.py;
}
