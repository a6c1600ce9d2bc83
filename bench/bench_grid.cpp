// Repainting the grid after scrolling one page: 50 columns with 10,000 and
// with 1,000,000 rows and a trivial drawing hook. Only the lines on screen are
// scanned, so both sizes should cost the same.
#include "objects/grid/KivDrawGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_RepaintAfterPageScroll(benchmark::State &state)
{
    TKivDrawGrid grid;
    grid.SetColCount(50);
    grid.SetRowCount(int(state.range(0)));
    grid.resize(800, 600);
    long cells = 0;
    grid.OnDrawCell = [&cells](TKivCustomGrid &, int, int, const TRect &rect, TGridDrawState) {
        benchmark::DoNotOptimize(rect);
        ++cells;
    };
    grid.show();
    QApplication::processEvents();
    grid.SetTopRow(int(state.range(0) / 2));
    for (auto _ : state) {
        grid.ScrollRequest(Qt::Vertical, scPageDown, 0);
        grid.viewport()->repaint();
    }
    state.counters["cells/repaint"] = double(cells) / double(state.iterations());
}
BENCHMARK(BM_RepaintAfterPageScroll)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
