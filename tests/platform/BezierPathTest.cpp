// Arc pieces, flattening with culling and its bounds, fixed-point conversion.
#include "platform/BezierPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
const TFixedPoint centre = FixedPointFromInt(50, 50);

// The point on the circle of radius r (pixels) about the centre.
void expectOnCircle(TFixedPoint p, double r)
{
    const double d = std::hypot(FixedToFloat(p.X) - 50, FixedToFloat(p.Y) - 50);
    EXPECT_NEAR(d, r, 1e-4);
}

} // namespace

TEST(FixedPoint, ConversionsSaturate)
{
    EXPECT_EQ(Fixed(1.5), 98304);
    EXPECT_EQ(Fixed(-0.5 / 65536), 0); // ties to even
    EXPECT_EQ(Fixed(1e12), std::numeric_limits<TFixed>::max());
    EXPECT_EQ(Fixed(-1e12), std::numeric_limits<TFixed>::min());
    EXPECT_EQ(Fixed(std::nan("")), 0);
    EXPECT_EQ(Fixed(std::numeric_limits<double>::infinity()), std::numeric_limits<TFixed>::max());
    EXPECT_EQ(FixedFromInt(40000), std::numeric_limits<TFixed>::max());
    EXPECT_EQ(FixedMidPoint({std::numeric_limits<TFixed>::max(), 0}, {std::numeric_limits<TFixed>::max(), 2}),
              (TFixedPoint{std::numeric_limits<TFixed>::max(), 1}));
}

TEST(BezierPath, FullCircleIsFourQuarterPieces)
{
    TArrayOfFixedPoint path;
    AddArcBeziers(centre, FixedFromInt(10), FixedFromInt(10), 0, 2 * pi, path);
    ASSERT_EQ(path.size(), 13u);
    // End points at the four quarter angles, counter-clockwise on screen.
    EXPECT_EQ(path[0], FixedPointFromInt(60, 50));
    EXPECT_EQ(path[3], FixedPointFromInt(50, 40));
    EXPECT_EQ(path[6], FixedPointFromInt(40, 50));
    EXPECT_EQ(path[9], FixedPointFromInt(50, 60));
    EXPECT_EQ(path[12], FixedPointFromInt(60, 50));
    // Quarter handles: 4/3 tan(pi/8) of the radius along the tangent.
    EXPECT_NEAR(FixedToFloat(path[1].Y), 50 - 10 * 4.0 / 3.0 * std::tan(pi / 8), 1e-4);
    EXPECT_EQ(path[1].X, path[0].X);
}

TEST(BezierPath, ClockwiseArcIsTheQuarterReversed)
{
    TArrayOfFixedPoint forward, backward;
    AddArcBeziers(centre, FixedFromInt(20), FixedFromInt(20), 0, pi / 2, forward);
    AddArcBeziers(centre, FixedFromInt(20), FixedFromInt(20), pi / 2, 0, backward);
    ASSERT_EQ(forward.size(), 4u);
    ASSERT_EQ(backward.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(forward[i].X, backward[3 - i].X, 1) << i;
        EXPECT_NEAR(forward[i].Y, backward[3 - i].Y, 1) << i;
    }
}

TEST(BezierPath, ArcEdgeCases)
{
    TArrayOfFixedPoint path;
    // Shorter than about 0.0015 pixel: nothing.
    AddArcBeziers(centre, 10, 10, 0, 4.9, path);
    EXPECT_TRUE(path.empty());
    AddArcBeziers(centre, FixedFromInt(10), FixedFromInt(10), 0, std::nan(""), path);
    EXPECT_TRUE(path.empty());
    AddArcBeziers(centre, FixedFromInt(10), FixedFromInt(10), 0, std::numeric_limits<double>::infinity(), path);
    EXPECT_TRUE(path.empty());
    // A sweep of a billion turns draws one turn, quickly.
    AddArcBeziers(centre, FixedFromInt(10), FixedFromInt(10), 0, 2e9 * pi, path);
    EXPECT_EQ(path.size(), 13u);
    // An arc continues from the path's last point.
    TArrayOfFixedPoint cont{FixedPointFromInt(0, 0)};
    AddArcBeziers(centre, FixedFromInt(10), FixedFromInt(10), 0, pi / 2, cont);
    ASSERT_EQ(cont.size(), 4u);
    expectOnCircle(cont[3], 10);
}

TEST(BezierPath, FlatteningEmitsEndPointsWithinTolerance)
{
    TArrayOfFixedPoint circle;
    AddArcBeziers(centre, FixedFromInt(40), FixedFromInt(40), 0, 2 * pi, circle);
    const TArrayOfFixedPoint flat = FlattenBezierPath(circle, BezierTolerance, TFixedRect{});
    EXPECT_GT(flat.size(), 12u);
    EXPECT_LT(flat.size(), 400u); // pieces of at most 2 pixels
    EXPECT_EQ(flat.front(), circle.front());
    EXPECT_EQ(flat.back(), circle.back());
    for (const TFixedPoint &p : flat)
        EXPECT_NEAR(std::hypot(FixedToFloat(p.X) - 50, FixedToFloat(p.Y) - 50), 40, 0.1);
    // A straight piece is its two ends.
    const TArrayOfFixedPoint line{{0, 0}, {0, 0}, {FixedOne * 100, 0}, {FixedOne * 100, 0}};
    EXPECT_EQ(FlattenBezierPath(line, BezierTolerance, TFixedRect{}).size(), 2u);
    // A path of the wrong length flattens to nothing.
    EXPECT_TRUE(FlattenBezierPath({{0, 0}, {1, 1}}, BezierTolerance, TFixedRect{}).empty());
}

TEST(BezierPath, SegmentsOutsideOnOneSideAreNotSubdivided)
{
    const TFixedRect clip{0, 0, FixedFromInt(100), FixedFromInt(100)};
    // A big wiggle entirely left of the clip: start and end only.
    const TArrayOfFixedPoint left{FixedPointFromInt(-50, 0), FixedPointFromInt(-1, 90),
                                  FixedPointFromInt(-90, 10), FixedPointFromInt(-50, 100)};
    EXPECT_EQ(FlattenBezierPath(left, BezierTolerance, clip).size(), 2u);
    EXPECT_GT(FlattenBezierPath(left, BezierTolerance, TFixedRect{}).size(), 10u);
    // Far outside on different sides: subdivided only near the clip, bounded.
    const TFixed big = std::numeric_limits<TFixed>::max(), small = std::numeric_limits<TFixed>::min();
    const TArrayOfFixedPoint huge{{small, small}, {big, small}, {small, big}, {big, big}};
    const TArrayOfFixedPoint &flat = FlattenBezierPath(huge, BezierTolerance, clip);
    EXPECT_GE(flat.size(), 2u);
    EXPECT_LT(flat.size(), 100000u);
    EXPECT_EQ(flat.back(), huge.back());
    // Unclipped, the depth bound still ends it.
    EXPECT_LE(FlattenBezierPath(huge, BezierTolerance, TFixedRect{}).size(), (1u << 17) + 2);
}

TEST(BezierPath, DrawingCullsPathsOutsideTheBitmap)
{
    Bitmap32 bitmap(40, 40);
    bitmap.Clear(clWhite32);
    TArrayOfFixedPoint inside, outside;
    AddArcBeziers(FixedPointFromInt(20, 20), FixedFromInt(10), FixedFromInt(10), 0, 2 * pi, inside);
    AddArcBeziers(FixedPointFromInt(-100, 20), FixedFromInt(10), FixedFromInt(10), 0, 2 * pi, outside);
    DrawBezierPaths(bitmap, {outside, inside}, clBlack32, dfAntialiasedFill, true, TPolyFillMode::pfAlternate);
    EXPECT_EQ(bitmap.Pixel(20, 20), clBlack32);
    EXPECT_EQ(bitmap.Pixel(2, 20), clWhite32);
    // A path of the wrong length draws nothing.
    DrawBezierPath(bitmap, {FixedPointFromInt(0, 0), FixedPointFromInt(39, 39)}, clBlack32, 3, false,
                   TPolyFillMode::pfAlternate);
    EXPECT_EQ(bitmap.Pixel(5, 5), clWhite32);
}
