// The redraw that follows the price slider of the graph-explorer example:
// the problem shown on a page, "Graph Interactions" bound to its budget
// graph, and the slider let go at the other end of its range in every
// iteration. Each release animates the price in eleven frames, each of which
// recomputes the arrays and builds and paints the budget graph and the
// spending graph linked to it; the waits between frames pass on a clock
// moved by hand, so the figures are the redraws alone (per_frame: one
// frame's). A frame has a fifth of a second in the animation; the redraw has
// to take a small part of it to keep up with the slider.
// BM_SliderFrameDelay plays the animation in real time, as the player does,
// and measures how long each painted frame waits before the event loop runs
// again (frame_delay): only then is the frame handed to the window system and
// on screen.
#include "engine/ZynProblem.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/frmInteractions.h"
#include "platform/Clock.h"
#include "platform/ManualClock.h"
#include "player/ZynPlayerSetup.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

class ExplorerBench {
public:
    // Pacing: frames waited on a clock moved by hand unless told otherwise.
    explicit ExplorerBench(std::optional<TZynToolWindowPacing> Pacing = std::nullopt)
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
            Pacing ? *Pacing : TZynToolWindowPacing{&FClock, [this](qint64 Ms) { FClock.Advance(Ms); }});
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

// The system's clock, noting when each frame's redraw ends: the animation
// reads the clock at a frame's start and again once the frame is painted.
class FrameClock : public Clock {
public:
    qint64 NowMs() const override
    {
        const qint64 now = SystemClock::Instance().NowMs();
        if (FReads++ % 2 == 1)
            Painted.push_back(FSince.nsecsElapsed());
        return now;
    }
    std::unique_ptr<Timer> StartTimer(qint64 Ms, std::function<void()> Fn) override
    {
        return SystemClock::Instance().StartTimer(Ms, std::move(Fn));
    }
    void Restart()
    {
        FReads = 0;
        Painted.clear();
        FSince.start();
    }
    qint64 Since() const { return FSince.nsecsElapsed(); }
    mutable std::vector<qint64> Painted;

private:
    mutable int FReads = 0;
    QElapsedTimer FSince;
};

void BM_SliderFrameDelay(benchmark::State &State)
{
    FrameClock clock;
    ExplorerBench bench(TZynToolWindowPacing{&clock, {}});
    double delays = 0;
    int frames = 0;
    int step = 0;
    for (auto _ : State) {
        step = step == 0 ? 6 : 0;
        clock.Restart();
        size_t seen = 0;
        // Runs whenever the event loop does: each frame painted since is now
        // handed on.
        auto handOver = [&] {
            const qint64 now = clock.Since();
            for (; seen < clock.Painted.size(); ++seen) {
                delays += double(now - clock.Painted[seen]) / 1e9;
                ++frames;
            }
        };
        QTimer loopRuns;
        QObject::connect(&loopRuns, &QTimer::timeout, handOver);
        loopRuns.start(0);
        if (!bench.Slide(step)) {
            State.SkipWithError("the example's slider is missing");
            break;
        }
        loopRuns.stop();
        // What no loop ran for waits until the animation is over.
        handOver();
    }
    State.counters["frame_delay"] = benchmark::Counter(frames ? delays / frames : 0);
}
BENCHMARK(BM_SliderFrameDelay)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
