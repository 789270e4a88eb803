// Benchmark entry: a Qt application object for the code that needs one, then
// Google Benchmark (on the console, the search benchmarks end with a table);
// or, with their options, the history store's launch probe and the writing
// of its history, the card scroll's memory probe, or the writing of a demo
// history.
#include "CardViewBench.h"
#include "DemoHistory.h"
#include "HistoryStoreBench.h"
#include "SearchTableReporter.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    // A measurement that needs a process of its own.
    if (argc == 3 && std::strcmp(argv[1], "--history-store-launch-probe") == 0) return historyStoreLaunchProbe(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--history-store-write") == 0) return historyStoreWriteHistory(argv[2]);
    // Card painting needs fonts: a GUI application, on the offscreen
    // platform unless another is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--card-scroll-memory-probe") == 0)
        return cardScrollMemoryProbe(argc >= 3 ? std::atoi(argv[2]) : 1000);
    if (argc >= 3 && std::strcmp(argv[1], "--write-demo-history") == 0)
        return writeDemoHistory(argv[2], argc >= 4 ? std::atoi(argv[3]) : 300);
    bool console = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0 && std::strcmp(argv[i] + 19, "console") != 0)
            console = false;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (console) {
        SearchTableReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
