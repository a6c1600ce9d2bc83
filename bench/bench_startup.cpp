// The player's start: the program on an example page, headless, from the
// process start to its "ready" line (the first problem painted), beside a
// bare Qt program from its start to its first paint. Both are whole
// processes started anew for every run, in turn; the medians compare (the
// player should stay within twice the bare program).
// The bare program is bench/first-paint/FirstPaint.cpp.
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

QProcessEnvironment environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TARNWELL_DATA"), QStringLiteral(TARNWELL_SOURCE_DIR "/data"));
    return env;
}

// Milliseconds from the start of Program until it writes a line holding
// Marker; -1 when it never did.
double timeToLine(const QString &Program, const QStringList &Arguments, const QByteArray &Marker)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    QElapsedTimer clock;
    clock.start();
    p.start(Program, Arguments);
    double ms = -1;
    while (p.waitForReadyRead(30000) || p.canReadLine()) {
        bool found = false;
        while (p.canReadLine())
            if (p.readLine().contains(Marker))
                found = true;
        if (found) {
            ms = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        p.kill();
    p.waitForFinished(5000);
    return ms;
}

double median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// The two programs run in turn, pair after pair, so a busy moment of the
// machine falls on both alike; the medians and their ratio are the figures.
void BM_PlayerBesideBareQt(benchmark::State &state)
{
    const QString player = QStringLiteral(TARNWELL_PLAYER_PROGRAM);
    const QStringList arguments = {QStringLiteral("--script"), QStringLiteral("--manual-clock"),
                                   QStringLiteral("--page"),
                                   QStringLiteral(TARNWELL_SOURCE_DIR "/examples/price-elasticity.html")};
    const QString bare = QStringLiteral(TARNWELL_FIRST_PAINT_PROGRAM);
    const int pairs = int(state.range(0));
    for (auto _ : state) {
        std::vector<double> bareTimes, playerTimes;
        for (int i = 0; i < pairs; ++i) {
            const double b = timeToLine(bare, {}, "painted");
            const double p = timeToLine(player, arguments, "\"ready\":true");
            if (b < 0 || p < 0) {
                state.SkipWithError("a program never got there");
                return;
            }
            bareTimes.push_back(b);
            playerTimes.push_back(p);
        }
        const double bareMedian = median(bareTimes), playerMedian = median(playerTimes);
        state.SetIterationTime(playerMedian / 1000);
        state.counters["bare_ms"] = bareMedian;
        state.counters["player_ms"] = playerMedian;
        state.counters["ratio"] = playerMedian / bareMedian;
    }
}

BENCHMARK(BM_PlayerBesideBareQt)->Arg(21)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
