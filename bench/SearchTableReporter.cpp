/*
 * Gathers the median aggregate of every "Search/<row>/<size>" benchmark as runs pass through the
 * console reporter, then prints one table after the console's own output. ReportRuns records each
 * row in order of first appearance, each size, and each median in milliseconds. Finalize sorts the
 * sizes and prints one line per row: the median per size, with its ratio to the matching baseline
 * row. Cells with no median print "-".
 */
#include "SearchTableReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

constexpr const char* kPrefix = "Search/";

// For example, 2500 in microseconds becomes 2.5.
double toMilliseconds(double value, benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond: return value / 1e6;
    case benchmark::kMicrosecond: return value / 1e3;
    case benchmark::kMillisecond: return value;
    case benchmark::kSecond: return value * 1e3;
    }
    return value;
}

// The row whose time a row is compared with.
std::string baselineOf(const std::string& row)
{
    // Rows starting with "crafted item" compare against the crafted baseline; all others compare
    // against the plain one.
    return row.rfind("crafted item", 0) == 0 ? "crafted item, baseline scan" : "baseline scan";
}

} // namespace

void SearchTableReporter::ReportRuns(const std::vector<Run>& reports)
{
    benchmark::ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
        if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
        const std::string& name = run.run_name.function_name;
        if (name.rfind(kPrefix, 0) != 0) continue;
        const std::size_t slash = name.rfind('/');
        const std::size_t start = std::char_traits<char>::length(kPrefix);
        // "Search/two terms/10000" gives the row "two terms" and the size 10000; the size is
        // whatever follows the last slash.
        const std::string row = name.substr(start, slash - start);
        const long size = std::stol(name.substr(slash + 1));
        if (std::find(m_rows.begin(), m_rows.end(), row) == m_rows.end()) m_rows.push_back(row);
        if (std::find(m_sizes.begin(), m_sizes.end(), size) == m_sizes.end()) m_sizes.push_back(size);
        // A later run with the same row and size overwrites the earlier median.
        m_medians[{row, size}] = toMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
    }
}

void SearchTableReporter::Finalize()
{
    benchmark::ConsoleReporter::Finalize();
    if (m_rows.empty()) return;
    std::sort(m_sizes.begin(), m_sizes.end());
    std::FILE* out = stdout;
    // Both streams are flushed first so the table appears after the console's buffered report, not
    // inside it.
    std::fflush(out);
    GetOutputStream().flush();
    std::fprintf(out, "\nSearchEngine::filter, median ms (x baseline scan of the same items)\n%-30s", "items");
    for (long size : m_sizes)
        std::fprintf(out, "%22ld", size);
    std::fprintf(out, "\n");
    for (const std::string& row : m_rows) {
        std::fprintf(out, "%-30s", row.c_str());
        for (long size : m_sizes) {
            const auto it = m_medians.find({row, size});
            const auto base = m_medians.find({baselineOf(row), size});
            if (it == m_medians.end()) {
                std::fprintf(out, "%22s", "-");
            } else if (base == m_medians.end() || row.find("baseline") != std::string::npos) {
                std::fprintf(out, "%22.3f", it->second);
            } else {
                char cell[64];
                // For example, 3.000 ms over a 1.500 ms baseline prints "3.000 (x2.00)".
                std::snprintf(cell, sizeof cell, "%.3f (x%.2f)", it->second, it->second / base->second);
                std::fprintf(out, "%22s", cell);
            }
        }
        std::fprintf(out, "\n");
    }
    std::fflush(out);
}
