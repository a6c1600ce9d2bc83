// The redraw that follows the price slider of the graph-explorer example:
// the problem shown on a page, "Graph Interactions" bound to its budget
// graph, and the slider let go at the other end of its range in every
// iteration. Each release animates the price in eleven frames, each of which
// recomputes the arrays and builds and paints the budget graph and the
// spending graph linked to it; the waits between frames pass on a clock
// moved by hand, so the figures are the redraws alone (per_frame: one
// frame's). A frame has a fifth of a second in the animation; the redraw has
// to take a small part of it to keep up with the slider.
#include "engine/ZynProblem.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/frmInteractions.h"
#include "platform/ManualClock.h"
#include "player/ZynPlayerSetup.h"

#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

class ExplorerBench {
public:
    ExplorerBench()
    {
        ZynPlayerSetup::SetupProblem(FProblem);
        FProblem.LoadFromFile(QStringLiteral(TARNWELL_BENCH_DATA "/../../examples/graph-explorer.xml"));
        FHost.setAttribute(Qt::WA_DontShowOnScreen);
        FHost.resize(700, 900);
        FHost.show();
        FProblem.Display(&FHost);
        Graph = dynamic_cast<TZynXYGraph *>(FProblem.FindObject(QStringLiteral("BUDGET")));
        TZynXYGraphControl *control = Graph ? Graph->GetCurrentControl() : nullptr;
        if (!control)
            return;
        Window = std::make_unique<TfrmInteractions>(
            TZynToolWindowPacing{&FClock, [this](qint64 Ms) { FClock.Advance(Ms); }});
        Window->setAttribute(Qt::WA_DontShowOnScreen);
        Window->SetGraph(Graph, control);
        Window->Show();
    }
    ~ExplorerBench() { Window.reset(); }

    // Lets the slider go at step Step: one whole animation.
    bool Slide(int Step)
    {
        if (!Window || Window->RowCount() != 1)
            return false;
        Window->Slider(0)->setValue(Step);
        Window->SliderReleased();
        return true;
    }

    TZynXYGraph *Graph = nullptr;
    std::unique_ptr<TfrmInteractions> Window;

private:
    ManualClock FClock;
    QWidget FHost;
    TZynProblem FProblem;
};

void BM_SliderAnimation(benchmark::State &State)
{
    ExplorerBench bench;
    int step = 0;
    for (auto _ : State) {
        // From one end of the price's range to the other (2 to 5 by 0.5).
        step = step == 0 ? 6 : 0;
        if (!bench.Slide(step)) {
            State.SkipWithError("the example's slider is missing");
            break;
        }
    }
    State.counters["per_frame"] =
        benchmark::Counter(double(State.iterations()) * 11, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SliderAnimation)->Unit(benchmark::kMillisecond);

} // namespace
