// Rendering a graph control at 600 x 400 from Changed to a finished bitmap:
// axes with arrows and titles, grid, graph title, five labels, a filled
// shape, a line plot bounding two regions. Measured with and without the
// regions (whose mask fill is the costly step). Then a graph with function
// plots (a polynomial, 1/x with its pole, the square root with its domain
// edge, tan x), a scatter of 50 points with markers, five labels and two
// regions; and one blob drag step, which redraws one layer.
#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphFunction.h"
#include "graphframe/KivGraphScatter.h"

#include <QApplication>
#include <cmath>
#include <benchmark/benchmark.h>

namespace {

class LinePlot : public TKivGraphCustomPlot {
public:
    QString ClassName() const override { return QStringLiteral("LinePlot"); }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override
    {
        const TArrayOfFixedPoint points{{XToFixed(0), YToFixed(10)}, {XToFixed(10), YToFixed(0)}};
        DrawStyledPolyline(Bitmap, points, MaskMode ? MaskColor : Color32(Color()), grSolid, 0);
    }
};

// Two regions seeded at A and B, and five labels from (X0, Y0) in steps of (DX, DY).
void addRegionsAndLabels(TKivXYGraph &graph, bool regions, QPointF A, QPointF B, double X0, double Y0, double DX,
                         double DY)
{
    if (regions) {
        for (auto [at, c] : {std::pair{A, TColor(0xC0FFC0)}, {B, TColor(0xFFC0C0)}}) {
            auto r = std::make_unique<TKivGraphRegion>();
            r->SetLocation(at.x(), at.y());
            r->SetColor(c);
            graph.AddPart(std::move(r));
        }
    }
    for (int i = 0; i < 5; ++i) {
        auto l = std::make_unique<TKivGraphLabel>();
        l->SetLocationX(X0 + i * DX);
        l->SetLocationY(Y0 + i * DY);
        l->SetText(QStringLiteral("Label %1").arg(i));
        graph.AddPart(std::move(l));
    }
}

void build(TKivXYGraph &graph, bool regions)
{
    graph.resize(600, 400);
    graph.SetIsotropic(false);
    graph.SetShowGrid(true);
    graph.SetPlotColor(clWhite);
    graph.SetTitle(QStringLiteral("Supply and demand"));
    for (TKivGraphAxis *a : {&graph.AxisX(), &graph.AxisY()}) {
        a->SetRange(0, 10);
        a->SetTickSpacing(1);
        a->SetShowMaxArrow(true);
    }
    graph.AxisX().SetTitle(QStringLiteral("Quantity"));
    graph.AxisY().SetTitle(QStringLiteral("Price"));
    auto *shape = graph.AddPart(std::make_unique<TKivGraphShape>());
    for (auto [x, y] : {std::pair{6.0, 6.0}, {9.0, 6.0}, {9.0, 9.0}, {6.0, 9.0}})
        shape->AddPoint(GraphPt(x, y));
    shape->SetFilled(true);
    shape->SetFillColor(Color32(255, 230, 150));
    graph.AddPart(std::make_unique<LinePlot>());
    addRegionsAndLabels(graph, regions, QPointF(2, 2), QPointF(8, 4), 1, 1, 2, 1.5);
}

TKivGraphFunction *addFunction(TKivXYGraph &Graph, TColor Color, double (*F)(double))
{
    auto *f = Graph.AddPart(std::make_unique<TKivGraphFunction>());
    f->SetColor(Color);
    f->OnGetFuncValue = [F](TKivGraphFunction &, double x, TKivGraphPt &p) {
        p.Y = F(x);
        return true;
    };
    return f;
}

void buildPlots(TKivXYGraph &graph, bool regions)
{
    graph.resize(600, 400);
    graph.SetIsotropic(false);
    graph.SetShowGrid(true);
    graph.SetPlotColor(clWhite);
    graph.SetTitle(QStringLiteral("Functions"));
    graph.AxisX().SetRange(-5, 5);
    graph.AxisY().SetRange(-5, 5);
    for (TKivGraphAxis *a : {&graph.AxisX(), &graph.AxisY()}) {
        a->SetTickSpacing(1);
        a->SetShowMaxArrow(true);
    }
    addFunction(graph, clNavy, [](double x) { return 0.1 * x * x * x - x; });
    addFunction(graph, clBlue, [](double x) { return 1 / x; });
    addFunction(graph, clGreen, [](double x) { return std::sqrt(x); });
    addFunction(graph, clRed, [](double x) { return std::tan(x); });
    auto *scatter = graph.AddPart(std::make_unique<TKivGraphScatter>());
    scatter->SetStoreData(true);
    scatter->SetSymbols(grCircle);
    for (int i = 0; i < 50; ++i)
        scatter->InsertDataPoint(-1, -4.9 + 0.2 * i, 3 * std::sin(i * 0.3));
    addRegionsAndLabels(graph, regions, QPointF(-3, 4), QPointF(3, -4), -4, -4.5, 2, 1);
}

// From Changed to a finished bitmap, with or without the regions (argument 1 or 0).
template <void (*Build)(TKivXYGraph &, bool)>
void renderLoop(benchmark::State &state)
{
    TKivXYGraph graph;
    Build(graph, state.range(0) != 0);
    for (auto _ : state) {
        graph.Changed();
        benchmark::DoNotOptimize(graph.RenderIfNeeded().Pixel(300, 200));
    }
    state.SetLabel(state.range(0) ? "with regions" : "without regions");
}

void BM_RenderGraph(benchmark::State &state)
{
    renderLoop<build>(state);
}

void BM_RenderPlots(benchmark::State &state)
{
    renderLoop<buildPlots>(state);
}

void BM_BlobDragStep(benchmark::State &state)
{
    TKivXYGraph graph;
    buildPlots(graph, true);
    auto *blob = graph.AddPart(std::make_unique<TKivGraphShapeBlob>());
    graph.RenderIfNeeded();
    double x = 0;
    for (auto _ : state) {
        x = x > 4 ? -4 : x + 0.1;
        blob->MoveTo(bsDragged, x, 1);
        benchmark::DoNotOptimize(blob->Layer()->Pixel(300, 200));
    }
    if (graph.RenderCount() != 1)
        state.SkipWithError("the graph was rendered again");
}

} // namespace

BENCHMARK(BM_RenderGraph)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderPlots)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlobDragStep)->Unit(benchmark::kMicrosecond);
