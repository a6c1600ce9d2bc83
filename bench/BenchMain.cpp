// The main of every benchmark program: the application lives exactly as
// long as the benchmarks run. An application kept in a function-local static
// is torn down after Qt's own global state at exit, which crashed the
// programs that show widgets once their results were printed. The heap is set
// up as the player sets it up, so that the figures are the player's.
#include "platform/ProcessHeap.h"
#include "platform/KeyRoutingApplication.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    ConfigureProcessHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    {
        // Qt may take arguments of its own; Google Benchmark reads the rest.
        KeyRoutingApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
