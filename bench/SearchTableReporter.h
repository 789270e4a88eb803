#pragma once
// The console report, followed by one table of the search benchmarks: the
// median time of each query at each history size, and its ratio to the
// plain substring scan of the same items.
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

class SearchTableReporter : public benchmark::ConsoleReporter {
  public:
    SearchTableReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

  private:
    std::vector<std::string> m_rows;                          // in order of appearance
    std::vector<long> m_sizes;                                // ascending
    std::map<std::pair<std::string, long>, double> m_medians; // milliseconds
};
