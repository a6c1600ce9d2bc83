// What a graph is made of, drawn headless into one bitmap and checked by its
// properties: axes with ticks, a dashed polyline, a smooth curve, markers, an
// arrow head, a filled polygon and a label; then the hit helpers on the same
// shapes.
#include "platform/AntialiasedDrawing.h"
#include "platform/DoublePtList.h"
#include "platform/GraphDrawing.h"
#include "platform/FontMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const TColor32 axisColor = clBlack32;
const TColor32 curveColor = Color32(200, 0, 0);
const TColor32 dashColor = Color32(0, 0, 200);
const TColor32 shadeColor = Color32(180, 220, 180);
const TColor32 markerColor = Color32(0, 150, 0);
const TColor32 labelColor = Color32(90, 0, 120);

// The curve y = 150 - 0.01 (x - 150)^2 in pixels.
double curveY(double x)
{
    return 150 - 0.01 * (x - 150) * (x - 150);
}

struct GraphPicture {
    Bitmap32 Bitmap{300, 200};
    TDoublePtList Shade;
    TRect LabelRect{};
    TArrayOfFixedPoint Dashed;

    GraphPicture()
    {
        Bitmap32 &b = Bitmap;
        b.Clear(clWhite32);
        b.SetFont(Font(QStringLiteral("Arial"), 10));
        // Shaded triangle first, so the lines lie over it.
        for (auto [x, y] : {std::pair{200.0, 180.0}, {280.0, 180.0}, {240.0, 120.0}})
            Shade.AddXY(x, y);
        TArrayOfFixedPoint shade;
        for (int i = 0; i < Shade.Count(); ++i)
            shade.push_back(FixedPointFromFloat(Shade.GetX(i), Shade.GetY(i)));
        G32DrawPolygonFlags(b, shade, shadeColor, 5, true, TPolyFillMode::pfAlternate);
        // Axes: x along y = 180 from 20 to 290, y along x = 20 up to 10; ticks every 50.
        DrawStyledPolyline(b, {FixedPointFromInt(20, 180), FixedPointFromInt(290, 180)}, axisColor, grSolid, 0);
        DrawStyledPolyline(b, {FixedPointFromInt(20, 180), FixedPointFromInt(20, 10)}, axisColor, grSolid, 0);
        for (int x = 70; x <= 270; x += 50)
            b.LineXS(FixedFromInt(x), FixedFromInt(180), FixedFromInt(x), FixedFromInt(185), axisColor, true);
        DrawArrowHeadFixed(b, FixedPointFromInt(20, 180), FixedPointFromInt(295, 180), axisColor, 8);
        // The smooth curve through samples of the parabola.
        TArrayOfFixedPoint samples;
        for (int x = 40; x <= 260; x += 20)
            samples.push_back(FixedPointFromFloat(x, curveY(x)));
        G32DrawSmoothCurves(b, {samples}, curveColor, 0, false, 3);
        // A dashed polyline and markers on its vertices.
        Dashed = {FixedPointFromInt(30, 40), FixedPointFromInt(90, 60), FixedPointFromInt(150, 30)};
        DrawStyledPolyline(b, Dashed, dashColor, grDashed, 1);
        for (const TFixedPoint &p : Dashed)
            DrawMarker(b, grSquare, p.X, p.Y, markerColor, markerColor, true, 3);
        // A label at the top right.
        LabelRect = TRect{180, 20, 290, 40};
        DrawTextAA(b, QStringLiteral("y = f(x)"), 2, 0, LabelRect, labelColor);
        DrawTextAA(b, QStringLiteral("y = f(x)"), 2, DT_CALCRECT, LabelRect, labelColor);
    }
};

bool near(TColor32 c, TColor32 target)
{
    // Antialiased pixels of a colour over white: the colour's dominant channel
    // stays strong and the pixel is not white.
    return c != clWhite32 && std::abs(RedComponent(c) - RedComponent(target)) < 140 &&
           std::abs(GreenComponent(c) - GreenComponent(target)) < 140 &&
           std::abs(BlueComponent(c) - BlueComponent(target)) < 140;
}

} // namespace

TEST(GraphDemo, ShapesAreWhereTheGraphPutsThem)
{
    GraphPicture g;
    const Bitmap32 &b = g.Bitmap;
    // The curve: ink at sampled columns near y(x), none of its colour outside its band.
    for (int x : {50, 80, 110, 150, 190, 230, 250}) {
        const double y = curveY(x);
        bool onCurve = false;
        for (int dy = -2; dy <= 2; ++dy)
            onCurve = onCurve || b.Pixel(x, int(std::lround(y)) + dy) == curveColor ||
                      near(b.Pixel(x, int(std::lround(y)) + dy), curveColor);
        EXPECT_TRUE(onCurve) << x;
        for (int py = 0; py < 200; ++py)
            if (std::abs(py - y) > 4)
                EXPECT_NE(b.Pixel(x, py), curveColor) << x << "," << py;
    }
    // Axis lines and ticks.
    EXPECT_EQ(b.Pixel(100, 180), axisColor);
    EXPECT_EQ(b.Pixel(20, 100), axisColor);
    EXPECT_EQ(b.Pixel(120, 184), axisColor);
    EXPECT_EQ(b.Pixel(121, 184), clWhite32);
    // The arrow head's tip at the end of the x axis, nothing beyond it.
    EXPECT_NE(b.Pixel(293, 180), clWhite32);
    for (int x = 296; x < 300; ++x)
        for (int y = 170; y < 190; ++y)
            EXPECT_EQ(b.Pixel(x, y), clWhite32) << x << "," << y;
    // Dashes on the first leg: ink and gaps along it.
    int inkedSteps = 0, gaps = 0;
    for (int x = 36; x < 84; ++x) {
        const int y = int(std::lround(40 + (x - 30) / 3.0));
        const bool ink = near(b.Pixel(x, y), dashColor) || near(b.Pixel(x, y + 1), dashColor) ||
                         near(b.Pixel(x, y - 1), dashColor);
        (ink ? inkedSteps : gaps) += 1;
    }
    EXPECT_GT(inkedSteps, 15);
    EXPECT_GT(gaps, 15);
    // Markers: filled squares on the vertices.
    for (const TFixedPoint &p : g.Dashed)
        EXPECT_EQ(b.Pixel(p.X >> 16, (p.Y >> 16) + 1), markerColor);
    // The filled triangle.
    EXPECT_EQ(b.Pixel(240, 160), shadeColor);
    EXPECT_EQ(b.Pixel(205, 130), clWhite32);
    // The label inks inside its measured box only (the corner where it
    // stands holds nothing else).
    QRect ink;
    for (int y = 0; y < 60; ++y)
        for (int x = 160; x < 240; ++x)
            if (b.Pixel(x, y) != clWhite32)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(g.LabelRect.Left, g.LabelRect.Top, g.LabelRect.Width(), g.LabelRect.Height()).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height() << " in " << g.LabelRect.Left << ","
        << g.LabelRect.Top << "-" << g.LabelRect.Right << "," << g.LabelRect.Bottom;
}

TEST(GraphDemo, HitHelpersOnTheSameShapes)
{
    GraphPicture g;
    // Inside the shaded triangle where its colour is, outside where it is not.
    for (auto [x, y] : {std::pair{240, 160}, {210, 175}, {240, 125}, {205, 130}, {285, 175}, {240, 185}}) {
        const bool filled = g.Bitmap.Pixel(x, y) == shadeColor;
        EXPECT_EQ(g.Shade.PointInPolygon(x + 0.5, y + 0.5), filled) << x << "," << y;
    }
    // Near the dashed polyline's first leg, and beyond its end.
    const auto leg = [&](int px, int py, bool infinite = false) {
        return PointSegmentDistance(px, py, infinite, 30, 40, 90, 60);
    };
    EXPECT_NEAR(leg(60, 50), 0, 1e-9);
    EXPECT_NEAR(leg(60, 60), 10 * 3 / std::sqrt(10.0), 1e-9);
    EXPECT_NEAR(leg(0, 0), std::hypot(30, 40), 1e-9);
    EXPECT_LT(leg(0, 30, true), leg(0, 30, false));
}
