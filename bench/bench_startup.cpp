// The player's start: the program on an example page, headless, from the
// process start to its "ready" line (the first problem painted), beside a
// bare Qt program from its start to its first paint. Both are whole
// processes started anew for every run, in turn; the medians compare (the
// player should stay within 1.25 times the bare program). Beside the times,
// the memory each held at that moment: its peak resident size so far, read
// while it still runs (both wait for their input to end).
// The bare program is bench/first-paint/FirstPaint.cpp.
#include <QElapsedTimer>
#include <QFile>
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

// The peak resident size of a running process so far, in megabytes; -1
// when it cannot be read.
double peakResidentMB(qint64 Pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

struct FirstLine {
    double Ms = -1; // from the start until the line came; -1 when it never did
    double PeakMB = -1; // the peak resident size when it came
};

// Program from its start until it writes a line holding Marker.
FirstLine timeToLine(const QString &Program, const QStringList &Arguments, const QByteArray &Marker)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    QElapsedTimer clock;
    clock.start();
    p.start(Program, Arguments);
    FirstLine result;
    while (p.waitForReadyRead(30000) || p.canReadLine()) {
        bool found = false;
        while (p.canReadLine())
            if (p.readLine().contains(Marker))
                found = true;
        if (found) {
            result.Ms = double(clock.nsecsElapsed()) / 1e6;
            result.PeakMB = peakResidentMB(p.processId());
            break;
        }
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        p.kill();
    p.waitForFinished(5000);
    return result;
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
        std::vector<double> bareTimes, playerTimes, bareMemory, playerMemory;
        for (int i = 0; i < pairs; ++i) {
            const FirstLine b = timeToLine(bare, {QStringLiteral("--stay")}, "painted");
            const FirstLine p = timeToLine(player, arguments, "\"ready\":true");
            if (b.Ms < 0 || p.Ms < 0) {
                state.SkipWithError("a program never got there");
                return;
            }
            if (b.PeakMB <= 0 || p.PeakMB <= 0) {
                state.SkipWithError("a program's memory could not be read");
                return;
            }
            bareTimes.push_back(b.Ms);
            playerTimes.push_back(p.Ms);
            bareMemory.push_back(b.PeakMB);
            playerMemory.push_back(p.PeakMB);
        }
        const double bareMedian = median(bareTimes), playerMedian = median(playerTimes);
        const double bareMB = median(bareMemory), playerMB = median(playerMemory);
        state.SetIterationTime(playerMedian / 1000);
        state.counters["bare_ms"] = bareMedian;
        state.counters["player_ms"] = playerMedian;
        state.counters["ratio"] = playerMedian / bareMedian;
        state.counters["bare_MB"] = bareMB;
        state.counters["player_MB"] = playerMB;
        state.counters["memory_ratio"] = playerMB / bareMB;
    }
}

BENCHMARK(BM_PlayerBesideBareQt)->Arg(21)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
