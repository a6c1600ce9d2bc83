// Segment intersection: crossings, the tolerance at the ends, parallel and
// degenerate segments, and inputs that are not finite.
#include "platform/KivGraphPt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks SegmentIntersection through a table of segment pairs and one separate test. A row holds
// the end points p1-p2 and p3-p4, the tolerance, whether a crossing is expected and where. The
// loop compares the return value and the output point with the row; rows without a crossing leave
// at empty, because it is not read for them.
struct Case {
    const char *what;
    TKivGraphPt p1, p2, p3, p4;
    double tol;
    bool crosses;
    TKivGraphPt at;
};

} // namespace

TEST(SegmentIntersection, Cases)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"end of the first on the second", {0, 0}, {1, 0}, {1, -1}, {1, 1}, 0, true, {1, 0}},
        {"beyond the end", {0, 0}, {1, 0}, {1.5, -1}, {1.5, 1}, 0, false, {}},
        {"beyond the end, within the tolerance", {0, 0}, {1, 0}, {1.5, -1}, {1.5, 1}, 0.5, true, {1.5, 0}},
        {"negative tolerance shrinks", {0, 0}, {1, 0}, {1, -1}, {1, 1}, -0.01, false, {}},
        {"crossing diagonals", {0, 10}, {10, 0}, {0, 0}, {10, 10}, 0.02, true, {5, 5}},
        {"second segment too short", {0, 0}, {10, 10}, {0, 4}, {1, 4}, 0.02, false, {}},
        {"parallel", {0, 0}, {1, 1}, {0, 1}, {1, 2}, 0.5, false, {}},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 0.5, false, {}},
        {"a point as the second segment", {0, 0}, {2, 0}, {1, 0}, {1, 0}, 0.5, false, {}},
        {"infinite coordinate", {0, 0}, {inf, 0}, {1, -1}, {1, 1}, 0, false, {}},
        {"not a number", {0, 0}, {1, 0}, {nan, -1}, {1, 1}, 0, false, {}},
    };
    for (const Case &c : cases) {
        // The start value is none of the expected crossings, so a failed call that wrote to pt
        // would show.
        TKivGraphPt pt = GraphPt(-7, -7);
        EXPECT_EQ(SegmentIntersection(c.p1, c.p2, c.p3, c.p4, pt, c.tol), c.crosses) << c.what;
        if (c.crosses) {
            EXPECT_DOUBLE_EQ(pt.X, c.at.X) << c.what;
            EXPECT_DOUBLE_EQ(pt.Y, c.at.Y) << c.what;
        } else {
            EXPECT_EQ(pt.X, -7) << c.what << ": the point is left alone";
        }
    }
}

TEST(SegmentIntersection, PointLiesOnTheFirstSegment)
{
    // Within the tolerance the crossing of the lines is reported, measured on
    // P1-P2 even when it lies just past that segment's end.
    TKivGraphPt pt;
    // The lines y = x and y = 1.01 meet at (1.01, 1.01), which is 0.01 past the first segment's
    // end in each coordinate and inside the tolerance of 0.02. The point is not pulled back to (1,
    // 1).
    ASSERT_TRUE(SegmentIntersection(GraphPt(0, 0), GraphPt(1, 1), GraphPt(0, 1.01), GraphPt(2, 1.01), pt, 0.02));
    EXPECT_DOUBLE_EQ(pt.X, 1.01);
    EXPECT_DOUBLE_EQ(pt.Y, 1.01);
}
