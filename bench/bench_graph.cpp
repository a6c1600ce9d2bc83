// Rendering a graph control at 600 x 400 from Changed to a finished bitmap:
// axes with arrows and titles, grid, graph title, five labels, a filled
// shape, a line plot bounding two regions. Measured with and without the
// regions (whose mask fill is the costly step).
#include "graphframe/KivCustomGraph.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_graph";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
    }
}

class LinePlot : public TKivGraphCustomPlot {
public:
    QString ClassName() const override { return QStringLiteral("LinePlot"); }
    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override
    {
        const TArrayOfFixedPoint points{{XToFixed(0), YToFixed(10)}, {XToFixed(10), YToFixed(0)}};
        DrawStyledPolyline(Bitmap, points, MaskMode ? MaskColor : Color32(Color()), grSolid, 0);
    }
};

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
    if (regions) {
        for (auto [x, y, c] : {std::tuple{2.0, 2.0, TColor(0xC0FFC0)}, {8.0, 4.0, TColor(0xFFC0C0)}}) {
            auto r = std::make_unique<TKivGraphRegion>();
            r->SetLocation(x, y);
            r->SetColor(c);
            graph.AddPart(std::move(r));
        }
    }
    for (int i = 0; i < 5; ++i) {
        auto l = std::make_unique<TKivGraphLabel>();
        l->SetLocationX(1 + i * 2);
        l->SetLocationY(1 + i * 1.5);
        l->SetText(QStringLiteral("Point %1").arg(i));
        graph.AddPart(std::move(l));
    }
}

void BM_RenderGraph(benchmark::State &state)
{
    ensureApplication();
    TKivXYGraph graph;
    build(graph, state.range(0) != 0);
    for (auto _ : state) {
        graph.Changed();
        benchmark::DoNotOptimize(graph.RenderIfNeeded().Pixel(300, 200));
    }
    state.SetLabel(state.range(0) ? "with regions" : "without regions");
}

} // namespace

BENCHMARK(BM_RenderGraph)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
