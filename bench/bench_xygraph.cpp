// Build and render of a typical economics graph: two linear plots, one
// function plot, a data plot of 10 points, three labels, one region and
// extra ticks, at the default xlarge size and at 600 x 400. Every build
// evaluates the graph's expressions again, as the page does after a change.
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphobjects/ZynXYGraph.h"
#include "player/ZynPlayerSetup.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QByteArray economicsGraph(int Width, int Height)
{
    QByteArray points;
    for (int i = 0; i < 10; ++i)
        points += "<pt x=\"" + QByteArray::number(i) + "\" y=\"" + QByteArray::number(2 + i * 0.8) + "+~A/10\"/>";
    return "<zyn><objects><var name=\"A\" type=\"int\"><constraint><incl><expr>4</expr></incl></constraint></var>"
           "<xygraph name=\"X1\" size=\"custom\" width=\"" +
           QByteArray::number(Width) + "\" height=\"" + QByteArray::number(Height) +
           "\" title=\"Market\" anisotropic=\"1\"><xaxis title=\"Q\" min=\"0\" max=\"10\" tickspacing=\"1\"/>"
           "<yaxis title=\"P\" min=\"0\" max=\"12\" tickspacing=\"2\"/>"
           "<plot type=\"linear\" a=\"1\" b=\"1\" c=\"~A+6\" linecolor=\"clBlue\"/>"
           "<plot type=\"linear\" a=\"-1\" b=\"1\" c=\"2\" linecolor=\"clRed\"/>"
           "<plot type=\"function\" fx=\"0.1*x^2+~A/4\" linecolor=\"clPurple\"/>"
           "<plot type=\"data\" symbols=\"Circle\" drawlines=\"1\"><data>" +
           points +
           "</data></plot>"
           "<label x=\"~A\" y=\"6\" text=\"E\" symbols=\"Circle\"/><label x=\"1\" y=\"10\" text=\"D\"/>"
           "<label x=\"9\" y=\"11\" text=\"S\"/><region x=\"1\" y=\"1\" color=\"clAqua\"/>"
           "<xtick value=\"~A\" label=\"Q*\" type=\"major\"/><ytick value=\"6\" label=\"P*\" type=\"major\"/>"
           "</xygraph></objects></zyn>";
}

void BM_BuildAndRender(benchmark::State &state)
{
    TZynProblem problem;
    ZynPlayerSetup::SetupProblem(problem);
    QByteArray doc = economicsGraph(int(state.range(0)), int(state.range(1)));
    QBuffer buffer(&doc);
    buffer.open(QIODevice::ReadOnly);
    problem.LoadFromStream(buffer);
    auto *graph = dynamic_cast<TZynXYGraph *>(problem.FindObject(QStringLiteral("X1")));
    std::unique_ptr<QWidget> made(graph->CreateControl(nullptr, {}, {}));
    auto *control = static_cast<TZynXYGraphControl *>(made.get());
    for (auto _ : state) {
        graph->ClearValue();
        graph->BuildControl(*control, false);
        benchmark::DoNotOptimize(control->RenderIfNeeded().Pixel(1, 1));
    }
}
BENCHMARK(BM_BuildAndRender)->Args({320, 320})->Args({600, 400})->Unit(benchmark::kMillisecond);

} // namespace
