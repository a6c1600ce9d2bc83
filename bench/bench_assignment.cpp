// Moving between two loaded items of the example test: the item left records
// its answers (no result post: the page names no SubmitURL) and the other
// one is shown again from its slot. Target: within one frame (16 ms).
#include "player/ZynProblemPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void MoveBetweenTestItems(benchmark::State &State)
{
    QTemporaryDir dir;
    TZynProblemPanel panel;
    panel.resize(1024, 768);
    panel.show();
    for (int i = 0; i < 2; ++i) {
        TZynExerciseInfo item;
        item.Points = 2;
        item.Ordinal = i;
        panel.AddItem(item);
    }
    int fetched = 0;
    panel.OnGetExercise = [&](int Index) {
        const QString copy = dir.filePath(QStringLiteral("item%1-%2.xml").arg(Index).arg(++fetched));
        QFile::copy(QStringLiteral(TARNWELL_BENCH_DATA "/../../examples/assignments/test%1.xml").arg(Index + 1), copy);
        return copy;
    };
    panel.OnRecord = [](TZynProblem *, int) { return true; };
    panel.LoadTest(0);
    panel.GoToTestItem(1);
    if (!panel.Problem() || fetched != 2) {
        State.SkipWithError("the example test items did not load");
        return;
    }
    int index = 1;
    for (auto _ : State) {
        index ^= 1;
        panel.GoToTestItem(index);
        QCoreApplication::processEvents();
    }
    if (fetched != 2)
        State.SkipWithError("an item was fetched again");
}

} // namespace

BENCHMARK(MoveBetweenTestItems)->Unit(benchmark::kMillisecond);
