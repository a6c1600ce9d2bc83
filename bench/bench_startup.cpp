// The player's start: the program on an example page, headless, from the
// process start to its "ready" line (the first problem painted), beside a
// bare Qt program from its start to its first paint. Both are whole
// processes started anew for every run; the medians compare (the player
// should stay within twice the bare program).
// The bare program is bench/first-paint/FirstPaint.cpp.
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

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

void run(benchmark::State &state, const QString &Program, const QStringList &Arguments, const QByteArray &Marker)
{
    for (auto _ : state) {
        const double ms = timeToLine(Program, Arguments, Marker);
        if (ms < 0) {
            state.SkipWithError("the program never got there");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}

void BM_PlayerToReady(benchmark::State &state)
{
    run(state, QStringLiteral(TARNWELL_PLAYER_PROGRAM),
        {QStringLiteral("--script"), QStringLiteral("--manual-clock"), QStringLiteral("--page"),
         QStringLiteral(TARNWELL_SOURCE_DIR "/examples/price-elasticity.html")},
        "\"ready\":true");
}

void BM_BareQtToFirstPaint(benchmark::State &state)
{
    run(state, QStringLiteral(TARNWELL_FIRST_PAINT_PROGRAM), {}, "painted");
}

BENCHMARK(BM_BareQtToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(BM_PlayerToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

} // namespace
