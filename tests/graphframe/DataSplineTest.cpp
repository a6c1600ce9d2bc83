// The natural cubic spline through data points: lines, the natural ends,
// the last x, extension beyond the ends, unsorted input and coinciding x.
#include "graphframe/KivDataSpline.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {

TKivDataSpline spline(std::initializer_list<TKivGraphPt> Points, bool Sort = true)
{
    TKivDataSpline s;
    for (const TKivGraphPt &p : Points)
        s.AddPoint(p);
    if (Sort)
        s.SortPoints();
    return s;
}

} // namespace

TEST(DataSpline, TwoPointsGiveTheLine)
{
    TKivDataSpline s = spline({GraphPt(1, 2), GraphPt(3, 6)});
    ASSERT_EQ(s.Coefficients().size(), 2u);
    EXPECT_DOUBLE_EQ(s.Coefficients()[0].B, 2);
    EXPECT_EQ(s.Coefficients()[0].C, 0);
    EXPECT_EQ(s.Coefficients()[0].D, 0);
    for (double x : {0.0, 1.0, 2.5, 5.0})
        EXPECT_DOUBLE_EQ(s.ValueAt(x), 2 * x) << x;
}

TEST(DataSpline, NaturalEndsAndTheLastX)
{
    TKivDataSpline s = spline({GraphPt(2, 0), GraphPt(0, 0), GraphPt(1, 1)});
    EXPECT_EQ(s.GetPoint(0).X, 0);
    EXPECT_EQ(s.GetPoint(2).X, 2);
    EXPECT_DOUBLE_EQ(s.ValueAt(0.5), 0.6875);
    EXPECT_DOUBLE_EQ(s.ValueAt(1), 1);
    EXPECT_DOUBLE_EQ(s.ValueAt(1.5), 0.6875);
    EXPECT_EQ(s.ValueAt(2), 0);
    EXPECT_EQ(s.ValueAt(2 * (1 + 1e-13)), 0); // within 1e-12 of the last x
    // Beyond the ends the end cubics go on: 1 + 0 t - 1.5 t^2 + 0.5 t^3 from x = 1.
    EXPECT_DOUBLE_EQ(s.ValueAt(3), -1);
    EXPECT_DOUBLE_EQ(s.ValueAt(-1), -1);
    // Evaluating back and forth finds each interval again.
    for (double x : {1.9, 0.1, 1.2, 0.8})
        EXPECT_NEAR(s.ValueAt(x), s.ValueAt(2 - x), 1e-12) << x;
    // A point more makes the coefficients stale again.
    s.AddPoint(GraphPt(3, 1));
    EXPECT_NE(s.ValueAt(0.5), 0.6875);
}

TEST(DataSpline, UnusableInput)
{
    // Rising overall, not everywhere, and not sorted: NaN.
    TKivDataSpline unsorted = spline({GraphPt(0, 0), GraphPt(2, 1), GraphPt(1, 3), GraphPt(3, 0)}, false);
    EXPECT_TRUE(std::isnan(unsorted.ValueAt(0.5)));
    unsorted.SortPoints();
    EXPECT_FALSE(std::isnan(unsorted.ValueAt(0.5)));
    // Coinciding x: nearly vertical strokes, slopes of 1e10 alternating.
    TKivDataSpline same = spline({GraphPt(1, 5), GraphPt(1, 2), GraphPt(2, 0)});
    EXPECT_EQ(same.GetPoint(0).Y, 2); // equal x sorted by y
    const auto &k = same.Coefficients();
    EXPECT_EQ(k[0].B, 1e10);
    EXPECT_EQ(k[1].B, 1e10);
    EXPECT_EQ(k[2].B, -1e10);
    // The interval moves back over the points with the same x.
    EXPECT_DOUBLE_EQ(same.ValueAt(1.5), 2 + 0.5 * 1e10);
    // Nothing to evaluate.
    TKivDataSpline empty;
    EXPECT_TRUE(std::isnan(empty.ValueAt(0)));
    TKivDataSpline one = spline({GraphPt(1, 4)});
    EXPECT_EQ(one.ValueAt(1), 4);
    EXPECT_TRUE(std::isnan(one.ValueAt(2)));
    EXPECT_EQ(one.GetPoint(3).X, 0);
}

TEST(DataSpline, DecreasingXValues)
{
    // Two points are never reordered: falling x evaluates all the same.
    TKivDataSpline s = spline({GraphPt(3, 6), GraphPt(1, 2)});
    EXPECT_EQ(s.GetPoint(0).X, 3);
    EXPECT_DOUBLE_EQ(s.ValueAt(2), 4);
    EXPECT_DOUBLE_EQ(s.ValueAt(0), 0);
}
