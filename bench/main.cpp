// Benchmark entry: a Qt application object for the code that needs one, then
// Google Benchmark; or, with its option, the history store's launch probe.
#include "HistoryStoreBench.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstring>

int main(int argc, char** argv)
{
    // A measurement that needs a process of its own.
    if (argc == 3 && std::strcmp(argv[1], "--history-store-launch-probe") == 0) return historyStoreLaunchProbe(argv[2]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
