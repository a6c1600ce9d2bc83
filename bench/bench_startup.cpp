// The player's start: the program on an example page, headless, from the
// process start to its "ready" line (the first problem painted), beside a
// bare Qt program from its start to its first paint. Both are whole
// processes started anew for every run; the medians compare (the player
// should stay within twice the bare program).
//
// This program is also the bare Qt program: started with --first-paint it
// shows one widget and exits once that was painted.
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

QString self;

class FirstPaint : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        std::printf("painted\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }
};

int firstPaint(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaint w;
    w.resize(1024, 768);
    w.show();
    return app.exec();
}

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
    run(state, self, {QStringLiteral("--first-paint")}, "painted");
}

BENCHMARK(BM_BareQtToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(BM_PlayerToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--first-paint") == 0)
        return firstPaint(argc, argv);
    QCoreApplication app(argc, argv);
    self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
