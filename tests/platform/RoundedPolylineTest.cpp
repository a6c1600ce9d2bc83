// Arc fillets and the rounded path, drawn as the answer tool palette draws
// its outline.
#include "platform/RoundedPolyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Takes whole pixels, while the X and Y of the result are fixed-point units, so limits compared
// with them go through FixedFromInt.
TFixedPoint px(int x, int y)
{
    return FixedPointFromInt(x, y);
}

} // namespace

TEST(RoundedPolyline, RightAngleGetsAQuarterCircle)
{
    // Corner at (50, 10) between (10, 10) and (50, 60), radius 8.
    const TFillet f = ComputeFillet(px(10, 10), px(50, 10), px(50, 60), FixedFromInt(8));
    ASSERT_TRUE(f.Valid);
    // The fillet comes back in floating-point pixels. At a right angle each tangent point lies one
    // radius from the corner: 50 - 8 = 42 along the top, 10 + 8 = 18 down the side.
    EXPECT_NEAR(f.T1.x(), 42, 1e-9);
    EXPECT_NEAR(f.T1.y(), 10, 1e-9);
    EXPECT_NEAR(f.T2.x(), 50, 1e-9);
    EXPECT_NEAR(f.T2.y(), 18, 1e-9);
    EXPECT_NEAR(f.Centre.x(), 42, 1e-9);
    EXPECT_NEAR(f.Centre.y(), 18, 1e-9);
    // Seen from the centre, T1 is straight up and T2 straight right. The absolute value leaves the
    // direction of the sweep open.
    EXPECT_NEAR(std::abs(f.EndAngle - f.StartAngle), std::numbers::pi / 2, 1e-9);

    TArrayOfFixedPoint path;
    BuildRoundedPath({px(10, 10), px(50, 10), px(50, 60)}, {0, FixedFromInt(8), 0}, false, path);
    // P0, straight to T1, one quarter piece, straight to the end.
    ASSERT_EQ(path.size(), 10u);
    // Each cubic piece adds two control points and an end point, so three pieces make 1 + 3 * 3 =
    // 10 points and the joints sit at every third index.
    EXPECT_EQ(path[0], px(10, 10));
    EXPECT_EQ(path[3], px(42, 10));
    EXPECT_EQ(path[6], px(50, 18));
    EXPECT_EQ(path[9], px(50, 60));
    // The arc's middle stays r from the centre.
    const TArrayOfFixedPoint &flat = FlattenBezierPath(path, FixedOne / 8, TFixedRect{});
    // The strict bounds pick only points inside the arc's quadrant; the straight runs at y = 10
    // and x = 50 fall outside it.
    for (const TFixedPoint &p : flat)
        if (p.X > FixedFromInt(42) && p.Y < FixedFromInt(18))
            EXPECT_NEAR(std::hypot(FixedToFloat(p.X) - 42, FixedToFloat(p.Y) - 18), 8, 0.05);
}

TEST(RoundedPolyline, PathLengthsStayValidForEveryShape)
{
    const TFixed r = FixedFromInt(5);
    struct Case {
        const char *what;
        TArrayOfFixedPoint points;
        bool closed;
        // 0 means the exact length is not checked; the general checks in the loop still apply.
        std::size_t length;
    };
    // The closed square's 22 points are seven pieces, which fits four arcs and three sides.
    // Straight through and reversal give 7 points: two lines and no arc.
    const Case cases[] = {
        {"one point", {px(0, 0)}, false, 0},
        {"two points", {px(0, 0), px(10, 0)}, false, 4},
        {"closed square", {px(0, 0), px(40, 0), px(40, 30), px(0, 30)}, true, 1 + 3 + 3 * 6},
        {"last repeats the first", {px(0, 0), px(40, 0), px(40, 30), px(0, 0)}, true, 0},
        {"repeated vertex", {px(0, 0), px(20, 0), px(20, 0), px(20, 20)}, false, 0},
        {"straight through", {px(0, 0), px(10, 0), px(20, 0)}, false, 7},
        {"reversal", {px(0, 0), px(10, 0), px(0, 0)}, false, 7},
    };
    for (const Case &c : cases) {
        TArrayOfFixedPoint path;
        BuildRoundedPath(c.points, std::vector<TFixed>(c.points.size(), r), c.closed, path);
        if (c.length)
            EXPECT_EQ(path.size(), c.length) << c.what;
        EXPECT_TRUE(path.empty() || IsBezierPathLength(path.size())) << c.what << " " << path.size();
        // Only a single point may leave the path empty.
        if (c.points.size() >= 2)
            EXPECT_FALSE(path.empty()) << c.what;
    }
}

TEST(RoundedPolyline, OnlyTheCornersWithARadiusAreRounded)
{
    Bitmap32 bitmap(40, 30);
    bitmap.Clear(clWhite32);
    const TFixed w = FixedFromInt(40), h = FixedFromInt(30), r = FixedFromInt(6);
    DrawRoundedPolyline(bitmap, {{0, 0}, {w, 0}, {w, h}, {0, h}}, {0, r, r, 0}, Color32(0, 0, 255), 5, true,
                        TPolyFillMode::pfAlternate);
    const TColor32 blue = Color32(0, 0, 255);
    EXPECT_EQ(bitmap.Pixel(0, 0), blue);
    EXPECT_EQ(bitmap.Pixel(0, 29), blue);
    EXPECT_EQ(bitmap.Pixel(20, 15), blue);
    // The arc's centre is (34, 6), and the middle of this pixel is about 7.8 away, beyond the
    // radius of 6.
    EXPECT_EQ(bitmap.Pixel(39, 0), clWhite32);
    EXPECT_EQ(bitmap.Pixel(39, 29), clWhite32);
}

TEST(RoundedPolyline, OversizedAndMissingRadiiStayInsideTheOutline)
{
    // A radius longer than half a side is cut back; missing radii are 0.
    TArrayOfFixedPoint path;
    BuildRoundedPath({px(0, 0), px(10, 0), px(10, 10), px(0, 10)}, {FixedFromInt(1000)}, true, path);
    ASSERT_TRUE(IsBezierPathLength(path.size()));
    // Control points are checked too: a Bezier curve stays within the hull of its points, so the
    // whole curve is inside the square.
    for (const TFixedPoint &p : path) {
        EXPECT_GE(p.X, 0);
        EXPECT_LE(p.X, FixedFromInt(10));
        EXPECT_GE(p.Y, 0);
        EXPECT_LE(p.Y, FixedFromInt(10));
    }
    Bitmap32 bitmap(10, 10);
    bitmap.Clear(clWhite32);
    DrawRoundedPolyline(bitmap, {px(0, 0), px(10, 0), px(10, 10), px(0, 10)}, {FixedFromInt(1000)}, clBlack32, 4,
                        true, TPolyFillMode::pfAlternate);
    EXPECT_EQ(bitmap.Pixel(0, 0), clWhite32);  // rounded corner
    EXPECT_EQ(bitmap.Pixel(9, 9), clBlack32);  // square corner
    // The radius of 1000 is cut to 5, half the side, so the arc ends at x = 5 and the straight top
    // edge starts here.
    EXPECT_EQ(bitmap.Pixel(5, 0), clBlack32);
}
