// SearchEngine::filter over a generated history of 1,000, 10,000 and 100,000
// items, against a plain case-insensitive substring scan of the same texts.
#include "Core/Search/SearchEngine.h"
#include "Core/Search/SearchFieldCache.h"
#include "Core/Search/SearchFields.h"
#include "HistoryGenerator.h"

#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};

// The queries of the table; the word is also the baseline's needle.
const QString kWord = QStringLiteral("invoice");
const QString kCraftedQuery = QStringLiteral("x\u0301\u0300"); // scans the crafted item to its end

const QList<ClipboardItem>& history()
{
    static const QList<ClipboardItem> items = HistoryGenerator().generate(kSizes[std::size(kSizes) - 1]);
    return items;
}

// The newest `size` items; with `crafted`, a 4 MiB single-character text in front.
const QList<ClipboardItem>& items(int size, bool crafted)
{
    static std::map<std::pair<int, bool>, QList<ClipboardItem>> lists;
    auto it = lists.find({size, crafted});
    if (it == lists.end()) {
        QList<ClipboardItem> list = history().first(size);
        if (crafted) list.prepend(HistoryGenerator::combiningMarksItem(history().first().createdAt + 1));
        it = lists.emplace(std::make_pair(size, crafted), list).first;
    }
    return it->second;
}

// The texts as the search reads them: each item's text cut to its first
// 1024 characters (cut once here, outside the timing).
const QList<QStringView>& windows(int size, bool crafted)
{
    static std::map<std::pair<int, bool>, QList<QStringView>> all;
    auto it = all.find({size, crafted});
    if (it == all.end()) {
        QList<QStringView> views;
        for (const ClipboardItem& item : items(size, crafted)) {
            if (!item.plainText) continue;
            const QStringView text(*item.plainText);
            views.append(text.first(SearchEngine::graphemePrefixLength(text, SearchEngine::kSearchedCharacters)));
        }
        it = all.emplace(std::make_pair(size, crafted), views).first;
    }
    return it->second;
}

void search(benchmark::State& state, int size, bool crafted, const QString& query)
{
    const QList<ClipboardItem>& list = items(size, crafted);
    SearchEngine::filter(list, query); // the first search over a list prepares its fields: not measured here
    qsizetype matches = 0;
    for (auto _ : state) {
        const QList<ClipboardItem> result = SearchEngine::filter(list, query);
        matches = result.size();
        benchmark::DoNotOptimize(result.constData());
    }
    state.counters["matches"] = double(matches);
}

// The first search after every item changed: all fields are lower-cased anew.
void searchCold(benchmark::State& state, int size, const QString& query)
{
    const QList<ClipboardItem>& list = items(size, false);
    SearchEngine::SearchFieldCache cache;
    qsizetype matches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cache.clear();
        state.ResumeTiming();
        matches = SearchEngine::filter(list, query, cache).size();
    }
    state.counters["matches"] = double(matches);
}

// The search right after one capture: the list is another, with a new item
// in front of the ones already searched.
void searchAfterCapture(benchmark::State& state, int size, const QString& query)
{
    const QList<ClipboardItem>& list = items(size, false);
    SearchEngine::filter(list, query);
    qsizetype matches = 0;
    int captures = 0;
    QList<ClipboardItem> next; // the store's list: made and dropped outside the timing
    for (auto _ : state) {
        state.PauseTiming();
        next = list;
        ClipboardItem capture = list[captures++ % 100];
        capture.id = QUuid::createUuid();
        capture.createdAt = list.first().createdAt + captures; // the newest item, as a capture is
        capture.plainText = QStringLiteral("invoice copied just now %1").arg(captures);
        next.prepend(capture);
        state.ResumeTiming();
        matches = SearchEngine::filter(next, query).size();
    }
    state.counters["matches"] = double(matches);
}

void baseline(benchmark::State& state, int size, bool crafted, bool wholeTexts)
{
    QList<QStringView> texts;
    if (wholeTexts) {
        for (const ClipboardItem& item : items(size, crafted)) {
            if (item.plainText) texts.append(*item.plainText);
        }
    } else {
        texts = windows(size, crafted);
    }
    qsizetype matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (QStringView text : texts)
            matches += text.contains(kWord, Qt::CaseInsensitive);
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = double(matches);
}

template <typename Function> void add(const QString& row, int size, Function function)
{
    const std::string name = QStringLiteral("Search/%1/%2").arg(row).arg(size).toStdString();
    benchmark::RegisterBenchmark(name.c_str(), function)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

const bool registered = [] {
    const std::pair<const char*, QString> queries[] = {
        {"contiguous word", kWord},
        {"fuzzy subsequence", QStringLiteral("mtng")},
        {"two terms", QStringLiteral("project report")},
        {"filter only", QStringLiteral("type:image")},
        {"no match", QStringLiteral("zzzzzzzz")},
    };
    for (int size : kSizes) {
        add(QStringLiteral("baseline scan"), size, [size](benchmark::State& s) { baseline(s, size, false, false); });
        for (const auto& [row, query] : queries) {
            add(QString::fromUtf8(row), size, [size, query](benchmark::State& s) { search(s, size, false, query); });
        }
        add(QStringLiteral("crafted item, baseline scan"), size,
            [size](benchmark::State& s) { baseline(s, size, true, false); });
        add(QStringLiteral("crafted item"), size,
            [size](benchmark::State& s) { search(s, size, true, kCraftedQuery); });
        add(QStringLiteral("contiguous word, after a capture"), size,
            [size](benchmark::State& s) { searchAfterCapture(s, size, kWord); });
        add(QStringLiteral("contiguous word, cold cache"), size,
            [size](benchmark::State& s) { searchCold(s, size, kWord); });
        add(QStringLiteral("baseline scan, whole texts"), size,
            [size](benchmark::State& s) { baseline(s, size, false, true); });
    }
    return true;
}();

} // namespace
