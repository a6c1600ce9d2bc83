// Drawing a typical set of graph shapes into a 600 x 400 bitmap: 50
// antialiased ellipses, 20 smooth curves of 20 points, 20 dashed polylines
// (half of them two-point lines of width 3, drawn as three dashed lines),
// 100 markers and 20 text labels at antialiasing level 2. The whole set is
// one iteration; each kind alone is measured too, and thick solid polylines
// for comparison.
#include "platform/AntialiasedDrawing.h"
#include "platform/GraphDrawing.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// A fixed scene built once, drawn many times.
struct Scene {
    std::vector<TFixedRect> Ellipses;
    TArrayOfArrayOfFixedPoint Curves;
    TArrayOfArrayOfFixedPoint Dashed;
    std::vector<TFixedPoint> Markers;
    std::vector<TRect> Labels;
    TArrayOfArrayOfFixedPoint Thick;

    // Positions come from fixed formulas, not random numbers, so runs can be compared.
    Scene()
    {
        for (int i = 0; i < 50; ++i) {
            // The remainders scatter the ellipses but keep them inside the bitmap: cx is at most
            // 569 and r at most 30, so no right edge passes 599. For i = 0 the box runs from 25 to
            // 35 both ways, a circle; larger radii give flatter ellipses, as half the height is r
            // / 2 + 3.
            const int cx = 30 + (i * 53) % 540, cy = 30 + (i * 37) % 340, r = 5 + (i * 7) % 26;
            Ellipses.push_back({FixedFromInt(cx - r), FixedFromInt(cy - r / 2 - 3), FixedFromInt(cx + r),
                                FixedFromInt(cy + r / 2 + 3)});
        }
        for (int c = 0; c < 20; ++c) {
            TArrayOfFixedPoint curve;
            // x runs from 10 to 580 and y stays within 200 plus or minus 120; c only shifts the
            // phase of the wave.
            for (int k = 0; k < 20; ++k)
                curve.push_back(FixedPointFromFloat(10 + k * 30, 200 + 150 * std::sin(k * 0.4 + c * 0.3) * 0.8));
            Curves.push_back(std::move(curve));
        }
        for (int d = 0; d < 20; ++d) {
            // Even entries are slanted two-point lines, odd ones zigzags of 8 points. For d = 1
            // the zigzag's y alternates between 38 and 63.
            if (d % 2 == 0) {
                Dashed.push_back({FixedPointFromInt(20, 20 + d * 18), FixedPointFromInt(580, 40 + d * 16)});
            } else {
                TArrayOfFixedPoint line;
                for (int k = 0; k < 8; ++k)
                    line.push_back(FixedPointFromInt(20 + k * 80, 20 + d * 18 + (k % 2) * 25));
                Dashed.push_back(std::move(line));
            }
        }
        for (int m = 0; m < 100; ++m)
            Markers.push_back(FixedPointFromInt(15 + (m * 61) % 570, 15 + (m * 43) % 370));
        // Four columns of five rows, each box 140 by 20. Label 5 is in column 1, row 1: left 160,
        // top 90, right 300, bottom 110.
        for (int l = 0; l < 20; ++l)
            Labels.push_back(TRect{10 + (l % 4) * 150, 10 + (l / 4) * 80, 10 + (l % 4) * 150 + 140,
                                   10 + (l / 4) * 80 + 20});
        // The same zigzag as the odd dashed lines, but for all 20 entries and 10 lower; the lowest
        // point is at 30 + 342 + 25 = 397, still inside the height of 400.
        for (int t = 0; t < 20; ++t) {
            TArrayOfFixedPoint line;
            for (int k = 0; k < 8; ++k)
                line.push_back(FixedPointFromInt(20 + k * 80, 30 + t * 18 + (k % 2) * 25));
            Thick.push_back(std::move(line));
        }
    }
};

// Built on the first call and shared afterwards, so the set and the single kinds draw identical
// geometry.
const Scene &scene()
{
    static const Scene s;
    return s;
}

// drawMarkers picks from these with i % 6, so that 6 must follow the length of this array.
const TKivGRShape kShapes[] = {grCircle, grSquare, grDiamond, grCross, grPlus, grTriangle};

void drawEllipses(Bitmap32 &b)
{
    int i = 0;
    for (const TFixedRect &r : scene().Ellipses) {
        G32DrawEllipse(b, r, Color32(40 * (i % 6), 90, 200, 255), (i % 2) ? 5 : 3);
        ++i;
    }
}

void drawCurves(Bitmap32 &b)
{
    // Each curve is passed as a set of its own, which makes 20 separate calls.
    for (const TArrayOfFixedPoint &c : scene().Curves)
        G32DrawSmoothCurves(b, {c}, Color32(200, 0, 0), 0, false, 3);
}

void drawDashed(Bitmap32 &b)
{
    for (const TArrayOfFixedPoint &d : scene().Dashed)
        DrawStyledPolyline(b, d, Color32(0, 0, 180), grDashed, 3);
}

void drawMarkers(Bitmap32 &b)
{
    int i = 0;
    for (const TFixedPoint &p : scene().Markers) {
        DrawMarker(b, kShapes[i % 6], p.X, p.Y, clBlack32, Color32(255, 200, 0), true, 4);
        ++i;
    }
}

void drawLabels(Bitmap32 &b)
{
    int i = 0;
    // r is a copy, so a draw cannot change the shared scene for the next one.
    for (TRect r : scene().Labels)
        DrawTextAA(b, QStringLiteral("Label %1: 12.5").arg(i++), 2, 0, r, clBlack32);
}

// The drawing function is a template argument, so one loop serves every kind. Clearing is inside
// the timed loop: each iteration starts from the same white bitmap, and every figure includes the
// cost of one clear. Reading a pixel keeps the result in use.
template <void (*Draw)(Bitmap32 &)>
void BM_Kind(benchmark::State &state)
{
    Bitmap32 b(600, 400);
    b.SetFont(Font(QStringLiteral("Arial"), 10));
    for (auto _ : state) {
        b.Clear(clWhite32);
        Draw(b);
        benchmark::DoNotOptimize(b.Pixel(300, 200));
    }
}

// The set is cleared once per iteration, while its five kinds measured alone pay for a clear each,
// so their sum is expected to exceed the set's figure.
void drawSet(Bitmap32 &b)
{
    drawEllipses(b);
    drawCurves(b);
    drawDashed(b);
    drawMarkers(b);
    drawLabels(b);
}

void drawThick(Bitmap32 &b)
{
    for (const TArrayOfFixedPoint &t : scene().Thick)
        DrawStyledPolyline(b, t, Color32(0, 120, 0), grSolid, 2);
}

} // namespace

// Name replaces the template spelling in the results. The counts in the names repeat the loop
// limits in Scene and must change with them.
BENCHMARK(BM_Kind<drawSet>)->Name("BM_ShapeSet")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kind<drawEllipses>)->Name("BM_Ellipses50")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kind<drawCurves>)->Name("BM_SmoothCurves20")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kind<drawDashed>)->Name("BM_DashedPolylines20")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kind<drawMarkers>)->Name("BM_Markers100")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kind<drawLabels>)->Name("BM_Labels20Level2")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kind<drawThick>)->Name("BM_ThickPolylines20")->Unit(benchmark::kMicrosecond);
