// Function and scatter plots drawn headless with stub value events: domain
// edges, asymptote breaks, parametric ranges, mask mode, arrow heads, broken
// scatter runs, markers and the hit distances of the last draw.
#include "GraphTestParts.h"
#include "graphframe/KivGraphFunction.h"
#include "graphframe/KivGraphScatter.h"

#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <set>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TKivGraphFunction *addFunction(TKivCustomGraph &G, std::function<double(double)> F, TColor Color = clBlue)
{
    auto *f = G.AddPart(std::make_unique<TKivGraphFunction>());
    f->SetColor(Color);
    f->OnGetFuncValue = [F](TKivGraphFunction &, double t, TKivGraphPt &p) {
        p.Y = F(t);
        return true;
    };
    return f;
}

bool white(const Bitmap32 &B, int X, int Y)
{
    return B.Pixel(X, Y) == clWhite32;
}

// Whether any pixel of the column between the rows is not the plot colour.
bool inkInColumn(const Bitmap32 &B, int X, int Top, int Bottom)
{
    for (int y = Top; y <= Bottom; ++y)
        if (!white(B, X, y))
            return true;
    return false;
}

} // namespace

TEST(GraphFunction, SquareRootStartsAtTheEdgeOfItsDomain)
{
    // Undefined below zero told three ways: false, an exception, NaN.
    enum Undefined { ReturnsFalse, Raises, GivesNaN };
    for (Undefined how : {ReturnsFalse, Raises, GivesNaN}) {
        for (auto [lo, hi] : {std::pair{-10.0, 10.0}, {-7.3, 9.1}, {-3.33, 5.0}}) {
            TTestGraph t;
            t.Graph.SetIsotropic(false);
            t.Graph.AxisX().SetRange(lo, hi);
            auto *f = t.Graph.AddPart(std::make_unique<TKivGraphFunction>());
            double firstDefined = kInf;
            f->OnGetFuncValue = [&](TKivGraphFunction &, double x, TKivGraphPt &p) {
                if (x < 0) {
                    if (how == Raises)
                        throw TarnwellError(QStringLiteral("root of a negative number"));
                    if (how == ReturnsFalse)
                        return false;
                }
                p.Y = std::sqrt(x);
                if (!std::isnan(p.Y))
                    firstDefined = std::min(firstDefined, x);
                return true;
            };
            const Bitmap32 &b = t.Render();
            EXPECT_GE(firstDefined, 0) << how << " " << lo;
            EXPECT_LT(firstDefined, 1e-9) << how << " " << lo;
            // Ink at the origin, none left of it.
            const int x0 = t.Graph.AxisX().ValueToPixel(0);
            EXPECT_TRUE(inkInColumn(b, x0, 118, 122)) << how << " " << lo;
            EXPECT_FALSE(inkInColumn(b, x0 - 3, 20, 219)) << how << " " << lo;
        }
    }
}

TEST(GraphFunction, PolesBreakTheCurveInsteadOfJoiningTheBranches)
{
    // 1/(x - 0.05): the pole lies between the samples at 0 and 0.1.
    for (bool check : {true, false}) {
        TTestGraph t;
        auto *f = addFunction(t.Graph, [](double x) { return 1 / (x - 0.05); });
        f->SetCheckAsymptote(check);
        const Bitmap32 &b = t.Render();
        // Rows of y in -5..5 at the pole's columns: a join would cross them.
        const bool joined = inkInColumn(b, 120, 70, 170) || inkInColumn(b, 121, 70, 170);
        EXPECT_EQ(joined, !check);
        // Both branches are there, running off the plot area.
        EXPECT_TRUE(inkInColumn(b, TTestGraph::Px(-1), 20, 219));
        EXPECT_TRUE(inkInColumn(b, TTestGraph::Px(1), 20, 219));
        EXPECT_TRUE(inkInColumn(b, 119, 200, 219));
        EXPECT_TRUE(inkInColumn(b, 122, 20, 40));
        // A click on the gap hits nothing when the curve is broken there.
        const double d = f->DistanceTo(120, 120);
        EXPECT_EQ(d >= 0 && d < 3.5, !check) << d;
    }
}

TEST(GraphFunction, TangentBreaksOncePerPole)
{
    TTestGraph t;
    t.Graph.SetIsotropic(false);
    t.Graph.AxisX().SetRange(-5, 5);
    auto *f = addFunction(t.Graph, [](double x) { return std::tan(x); });
    const Bitmap32 &b = t.Render();
    TKivGraphAxis &ax = t.Graph.AxisX();
    for (int k = -2; k <= 1; ++k) {
        const double pole = std::numbers::pi / 2 + k * std::numbers::pi;
        const int c = ax.ValueToPixel(pole);
        // Between y = -5 and 5 nothing at the pole, while the branch on
        // either side crosses those rows.
        EXPECT_FALSE(inkInColumn(b, c, 70, 170)) << k;
        EXPECT_TRUE(inkInColumn(b, ax.ValueToPixel(pole - 1), 70, 170)) << k;
        EXPECT_TRUE(inkInColumn(b, ax.ValueToPixel(pole + 1), 70, 170)) << k;
        EXPECT_GT(f->DistanceTo(c, 120), 3.5) << k;
    }
    // Between the poles the curve is whole: ink in every column.
    for (int c = ax.ValueToPixel(-1.4); c <= ax.ValueToPixel(1.4); ++c)
        EXPECT_TRUE(inkInColumn(b, c, 20, 219)) << c;
}

TEST(GraphFunction, ParametricRanges)
{
    struct Case {
        double Min, Max;
        int N;
        int Samples; // samples taken, -1: none at all
    };
    const Case cases[] = {
        {-kInf, kInf, 100, -1},                 // the default range: nothing
        {0, kInf, 100, -1},                     // one infinite end
        {kNaN, 1, 100, -1},                     // a NaN end, like an infinite one
        {0, 2 * std::numbers::pi, 100, 100},    // the circle from 100 samples
        {0, 1, 1, -1},                          // fewer than two samples
        {0, 2 * std::numbers::pi, 1000000000, TKivGraphFunction::MaxSamples}, // capped
    };
    for (const Case &c : cases) {
        TTestGraph t;
        auto *f = t.Graph.AddPart(std::make_unique<TKivGraphFunction>());
        f->SetFunctionType(ftFofT);
        f->OnGetFuncRange = [c](TKivGraphFunction &, double &min, double &max, int &n) {
            min = c.Min;
            max = c.Max;
            n = c.N;
        };
        std::set<double> ts;
        int calls = 0;
        f->OnGetFuncValue = [&](TKivGraphFunction &, double s, TKivGraphPt &p) {
            ++calls;
            ts.insert(s);
            p = GraphPt(5 * std::cos(s), 5 * std::sin(s));
            return true;
        };
        const Bitmap32 &b = t.Render();
        if (c.Samples < 0) {
            EXPECT_EQ(calls, 0) << c.Min << " " << c.N;
            EXPECT_EQ(f->DistanceTo(170, 120), -1);
            continue;
        }
        // The samples, and a few probes where the slope turns (no pole on a circle).
        EXPECT_GE(calls, c.Samples);
        EXPECT_LE(calls, c.Samples + 8);
        const double dt = (c.Max - c.Min) / (c.Samples - 1);
        EXPECT_EQ(ts.count(c.Min + 37 * dt), 1u);
        EXPECT_EQ(*ts.rbegin(), c.Min + (c.Samples - 1) * dt);
        for (double a = 0.1; a < 6.2; a += 0.7) {
            const int x = TTestGraph::Px(5 * std::cos(a)), y = TTestGraph::Py(5 * std::sin(a));
            EXPECT_LT(f->DistanceTo(x, y), 1.5) << a;
            EXPECT_FALSE(white(b, x, y) && white(b, x + 1, y) && white(b, x, y + 1) && white(b, x - 1, y) &&
                         white(b, x, y - 1))
                << a;
        }
    }
}

TEST(GraphFunction, HiddenPlotsDrawOnlyInMaskMode)
{
    TTestGraph t;
    auto *f = addFunction(t.Graph, [](double x) { return x / 2; });
    f->SetVisible(false);
    t.Render();
    Bitmap32 b(240, 240);
    b.Clear(0x00010101u);
    f->Draw(b, false, 0xFFFFFFFFu);
    EXPECT_EQ(b.Pixel(TTestGraph::Px(4), TTestGraph::Py(2)), 0x00010101u);
    f->Draw(b, true, 0xFFFEFEFEu);
    EXPECT_EQ(b.Pixel(TTestGraph::Px(4), TTestGraph::Py(2)), 0xFFFEFEFEu);
    // The mask line reaches the last sample.
    EXPECT_TRUE(b.Pixel(219, 70) != 0x00010101u || b.Pixel(219, 71) != 0x00010101u);
}

TEST(GraphFunction, ArrowHeadsPointAwayFromTheCurve)
{
    // y = 0 from x = 0 to the right: the first drawn point is the origin.
    for (bool begin : {false, true}) {
        TTestGraph t;
        auto *f = addFunction(t.Graph, [](double) { return 0.0; });
        f->OnGetFuncRange = [](TKivGraphFunction &, double &min, double &, int &) { min = 0; };
        f->SetArrowBegin(begin);
        const Bitmap32 &b = t.Render();
        // The head's base lies 10 pixels right of its tip at the origin.
        EXPECT_EQ(!white(b, 128, 118), begin);
        EXPECT_EQ(!white(b, 128, 122), begin);
        EXPECT_TRUE(white(b, 115, 118));
        EXPECT_TRUE(white(b, 115, 120));
    }
    // ArrowEnd at the right end, pointing right.
    TTestGraph t;
    auto *f = addFunction(t.Graph, [](double) { return 0.0; });
    f->OnGetFuncRange = [](TKivGraphFunction &, double &, double &max, int &) { max = 5; };
    f->SetArrowEnd(true);
    const Bitmap32 &b = t.Render();
    EXPECT_FALSE(white(b, 162, 118));
    EXPECT_TRUE(white(b, 178, 118));
}

TEST(GraphFunction, DistanceReflectsTheLastDraw)
{
    TTestGraph t;
    auto *f = addFunction(t.Graph, [](double x) { return x; });
    EXPECT_EQ(f->DistanceTo(120, 120), -1);
    t.Render();
    EXPECT_NEAR(f->DistanceTo(120, 120), 0, 0.01);
    EXPECT_NEAR(f->DistanceTo(130, 120), std::sqrt(50.0), 0.05);
    // Undefined samples are marked and never hit.
    auto *g = t.Graph.AddPart(std::make_unique<TKivGraphFunction>());
    g->OnGetFuncValue = [](TKivGraphFunction &, double x, TKivGraphPt &p) {
        p.Y = 1;
        return x > 0;
    };
    t.Render();
    EXPECT_EQ(g->PixelPoints().front().x(), TKivGraphFunction::Undefined);
    EXPECT_GT(g->DistanceTo(TTestGraph::Px(-5), TTestGraph::Py(1)), 40);
    EXPECT_LT(g->DistanceTo(TTestGraph::Px(5), TTestGraph::Py(1)), 0.5);
}

namespace {

// Points 0..4 on y = x, with point 2 missing and point 4 above the plot.
TKivGraphScatter *addScatter(TKivCustomGraph &G, std::vector<int> *Asked = nullptr)
{
    auto *s = G.AddPart(std::make_unique<TKivGraphScatter>());
    s->SetColor(clBlue);
    s->OnGetDataRange = [](TKivGraphScatter &, int &start, int &n) { n = 5; };
    s->OnGetDataValue = [Asked](TKivGraphScatter &, int i, TKivGraphPt &p) {
        if (Asked)
            Asked->push_back(i);
        if (i == 2)
            return false;
        p = i == 4 ? GraphPt(4, 10.5) : GraphPt(i, i);
        return true;
    };
    return s;
}

} // namespace

TEST(GraphScatter, RunsBreakAtMissingPoints)
{
    TTestGraph t;
    auto *s = addScatter(t.Graph);
    EXPECT_EQ(s->DistanceTo(120, 120), -1);
    const Bitmap32 &b = t.Render();
    ASSERT_EQ(s->Polylines().size(), 2u);
    EXPECT_EQ(s->Polylines()[0].size(), 2u);
    EXPECT_EQ(s->Polylines()[1].size(), 2u);
    // Ink on 0-1, none across the gap between 1 and 3.
    EXPECT_FALSE(white(b, TTestGraph::Px(0.5), TTestGraph::Py(0.5)));
    EXPECT_TRUE(white(b, TTestGraph::Px(2), TTestGraph::Py(2)));
    EXPECT_GT(s->DistanceTo(TTestGraph::Px(2), TTestGraph::Py(2)), 5);
    EXPECT_LT(s->DistanceTo(TTestGraph::Px(3.5), TTestGraph::Py(6.75)), 1);
}

TEST(GraphScatter, MarkersOnlyInsideTheAxes)
{
    TTestGraph t;
    t.Graph.SetClipFunctions(false);
    auto *s = addScatter(t.Graph);
    s->SetDrawLines(false);
    s->SetSymbols(grSquare);
    s->SetSymbolBackground(clRed);
    const Bitmap32 &b = t.Render();
    for (int i : {0, 1, 3})
        EXPECT_EQ(b.Pixel(TTestGraph::Px(i), TTestGraph::Py(i)), Color32(clRed)) << i;
    EXPECT_TRUE(white(b, TTestGraph::Px(2), TTestGraph::Py(2)));
    // Point 4 lies above the Y range: no marker, though nothing clips it.
    EXPECT_EQ(b.Pixel(TTestGraph::Px(4), TTestGraph::Py(10.5)), Color32(clBtnFace));
    // Without lines the distance is to the points, all present ones kept.
    ASSERT_EQ(s->Polylines().size(), 1u);
    EXPECT_EQ(s->Polylines()[0].size(), 4u);
    EXPECT_NEAR(s->DistanceTo(TTestGraph::Px(1) + 3, TTestGraph::Py(1) + 4), 5, 1e-9);
}

TEST(GraphScatter, StoredPointsAndTheStartIndex)
{
    TTestGraph t;
    auto *s = t.Graph.AddPart(std::make_unique<TKivGraphScatter>());
    s->SetStoreData(true);
    EXPECT_EQ(s->Data(), nullptr);
    s->InsertDataPoint(-1, 1, 1);
    s->InsertDataPoint(-1, 3, 3);
    s->InsertDataPoint(0, -1, 2);
    TKivGraphPt p;
    ASSERT_TRUE(s->GetDataValue(0, p));
    EXPECT_EQ(p.X, -1);
    EXPECT_FALSE(s->GetDataValue(3, p));
    EXPECT_FALSE(s->GetDataValue(-1, p));
    t.Render();
    ASSERT_EQ(s->Polylines().size(), 1u);
    EXPECT_EQ(s->Polylines()[0].size(), 3u);
    EXPECT_EQ(s->Polylines()[0][0], (TFixedPoint{FixedFromInt(110), FixedFromInt(100)}));

    // Indices start to npts - 1 from the range event.
    std::vector<int> asked;
    auto *e = addScatter(t.Graph, &asked);
    e->OnGetDataRange = [](TKivGraphScatter &, int &start, int &n) {
        start = 3;
        n = 8;
    };
    t.Graph.Changed();
    t.Render();
    // Drawn into the region-free render once: indices 3 to 7.
    EXPECT_EQ(asked, (std::vector<int>{3, 4, 5, 6, 7}));
}

TEST(GraphScatter, HiddenScatterKeepsOnlyItsLastMaskLines)
{
    TTestGraph t;
    auto *s = addScatter(t.Graph);
    s->SetVisible(false);
    auto region = std::make_unique<TKivGraphRegion>();
    region->SetLocation(5, -5);
    t.Graph.AddPart(std::move(region));
    for (int i = 0; i < 3; ++i) {
        t.Graph.Changed();
        t.Render();
    }
    EXPECT_EQ(s->Polylines().size(), 2u);
}

// A graph with a region draws each function twice in a render (into the
// region mask and on the graph): the function is asked for each value once a
// render, and asked again at the next render, when it may have changed.
TEST(GraphFunction, ValuesAreAskedOnceARender)
{
    TTestGraph t;
    auto *f = t.Graph.AddPart(std::make_unique<TKivGraphFunction>());
    f->SetColor(clBlue);
    int calls = 0;
    double slope = 0.5;
    f->OnGetFuncValue = [&](TKivGraphFunction &, double x, TKivGraphPt &p) {
        ++calls;
        p.Y = slope * x;
        return true;
    };
    t.Render();
    const int alone = calls;
    EXPECT_GE(alone, 200);

    auto region = std::make_unique<TKivGraphRegion>();
    region->SetLocation(5, -5);
    region->SetColor(clYellow);
    t.Graph.AddPart(std::move(region));
    calls = 0;
    t.Graph.Changed();
    const Bitmap32 &rising = t.Render();
    EXPECT_EQ(calls, alone);
    EXPECT_GT(coverage(rising.Pixel(t.Px(6), t.Py(3)), Color32(clBlue)), 0.3);
    // The region below the line is filled up to it.
    EXPECT_EQ(rising.Pixel(t.Px(5), t.Py(-5)), Color32(clYellow));

    // Between renders every question is the function's.
    TKivGraphPt p;
    calls = 0;
    EXPECT_TRUE(f->GetValue(1, p));
    EXPECT_TRUE(f->GetValue(1, p));
    EXPECT_EQ(calls, 2);

    slope = 0.25;
    calls = 0;
    t.Graph.Changed();
    const Bitmap32 &flatter = t.Render();
    EXPECT_EQ(calls, alone);
    EXPECT_GT(coverage(flatter.Pixel(t.Px(8), t.Py(2)), Color32(clBlue)), 0.3);
    EXPECT_LT(coverage(flatter.Pixel(t.Px(6), t.Py(3)), Color32(clBlue)), 0.1);
}
