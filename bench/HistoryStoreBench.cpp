// The history store over a realistic 100,000-item history: launch (open,
// loadAll, store ready), a capture (insert and refresh, with and without a
// limit), visible items on a cache miss and a hit, deleting 1,000 items and
// clearing. Peak memory: the launch in a process of its own (VmHWM); the other
// operations as the growth of the high-water mark over the resident size
// before them (/proc/self/clear_refs resets the mark).
#include "HistoryStoreBench.h"
#include "ProcessMemory.h"
#include "StoreContext.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Store/Database.h"
#include "Core/Store/HistoryStore.h"
#include "HistoryGenerator.h"
#include "Platform/Fake/FakeClock.h"
#include "Platform/Fake/ManualScheduler.h"
#include "Platform/Fake/MemoryUserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kHistorySize = 100'000;

using ProcessMemory::resetPeak;
using ProcessMemory::statusKB;

void writeHistory(const QString& directory)
{
    const QList<ClipboardItem> items = HistoryGenerator().generate(kHistorySize);
    Database db(directory.toStdString());
    sqlite3_exec(db.handle(), "BEGIN;", nullptr, nullptr, nullptr);
    for (const ClipboardItem& item : items)
        db.insert(item);
    sqlite3_exec(db.handle(), "COMMIT;", nullptr, nullptr, nullptr);
}

// The generated history, written once to a database file; every benchmark
// works on a copy of it.
const QString& masterDirectory()
{
    static QTemporaryDir temp;
    static bool written = false;
    if (!written) {
        writeHistory(temp.path());
        written = true;
    }
    static const QString path = temp.path();
    return path;
}

ClipboardItem textItem(const QString& text, double createdAt)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::text;
    item.plainText = text;
    item.charCount = text.size();
    item.byteCount = text.toUtf8().size();
    item.sourceAppBundleID = QStringLiteral("org.gnome.TextEditor");
    item.sourceAppName = QStringLiteral("Text Editor");
    item.createdAt = createdAt;
    return item;
}

// A store launched from a fresh copy of the history.
struct Launched : StoreContext {
    QTemporaryDir temp;
    std::unique_ptr<Database> db;
    std::unique_ptr<HistoryStore> store;

    explicit Launched(int historyLimit = 0)
    {
        QFile::copy(masterDirectory() + QStringLiteral("/kestrova.sqlite3"),
                    temp.path() + QStringLiteral("/kestrova.sqlite3"));
        settings.setHistoryLimit(historyLimit);
        db = std::make_unique<Database>(temp.path().toStdString());
        store =
            std::make_unique<HistoryStore>(*db, settings, temp.path() + QStringLiteral("/Images"), clock, scheduler);
    }
};

void BM_HistoryStoreLaunch(benchmark::State& state)
{
    const QString& directory = masterDirectory();
    qsizetype items = 0;
    for (auto _ : state) {
        Database db(directory.toStdString());
        MemoryUserDefaults defaults;
        AppSettings settings(defaults, nullptr, BuildInfo{});
        ManualScheduler scheduler;
        HistoryStore store(db, settings, directory + QStringLiteral("/Images"), SystemClock::shared(), scheduler);
        items = store.items().size();
        benchmark::DoNotOptimize(store.selectedItemID());
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_HistoryStoreLaunch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same launch in a fresh process, for its peak resident size.
void BM_HistoryStoreLaunchPeakMemory(benchmark::State& state)
{
    const QString& directory = masterDirectory();
    QRegularExpressionMatch match;
    for (auto _ : state) {
        QProcess probe;
        probe.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--history-store-launch-probe"), directory});
        probe.waitForFinished(-1);
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        match = QRegularExpression(
                    QStringLiteral(
                        "elapsed_ms=(\\d+) peak_rss_kb=(\\d+) start_rss_kb=(\\d+) items=(\\d+) payload_kb=(\\d+) "
                        "warm_ms=(\\d+) launch_rss_kb=(\\d+) warm_rss_kb=(\\d+) warm_peak_rss_kb=(\\d+)"))
                    .match(output);
        if (!match.hasMatch()) state.SkipWithError("the launch probe gave no figures");
    }
    if (!match.hasMatch()) return;
    state.counters["launch_ms"] = match.captured(1).toDouble();
    state.counters["peak_rss_MB"] = match.captured(2).toDouble() / 1024;
    state.counters["start_rss_MB"] = match.captured(3).toDouble() / 1024;
    state.counters["items"] = match.captured(4).toDouble();
    state.counters["texts_MB"] = match.captured(5).toDouble() / 1024;
    state.counters["warm_ms"] = match.captured(6).toDouble();
    state.counters["warm_rss_MB"] = match.captured(8).toDouble() / 1024;
    state.counters["warm_peak_rss_MB"] = match.captured(9).toDouble() / 1024;
}
BENCHMARK(BM_HistoryStoreLaunchPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0): 1 for a capture identical to the newest item (a refresh);
// range(1): 1 with the history limit at 100,000 (every insertion prunes one),
// 2 with a limit the history stays under (the usual case: nothing to prune).
void BM_HistoryStoreCapture(benchmark::State& state)
{
    const bool refresh = state.range(0) != 0;
    const int limits[] = {0, kHistorySize, 2 * kHistorySize};
    Launched s(limits[state.range(1)]);
    const QString same = QStringLiteral("the same text every time");
    s.store->addCapturedItem(textItem(same, s.clock.now()));
    qint64 n = 0;
    const qint64 startRss = statusKB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        s.clock.advance(1);
        s.store->addCapturedItem(textItem(refresh ? same : QStringLiteral("capture %1").arg(++n), s.clock.now()));
    }
    state.counters["peak_growth_MB"] = double(statusKB("VmHWM") - startRss) / 1024;
    state.counters["items"] = double(s.store->items().size());
}
BENCHMARK(BM_HistoryStoreCapture)
    ->ArgNames({"refresh", "limit"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

// range(0): 0 for the blank query (the history list itself), 1 for a word
// (the search over every item).
void BM_HistoryStoreVisibleItemsMiss(benchmark::State& state)
{
    Launched s;
    const QString query = state.range(0) != 0 ? QStringLiteral("invoice") : QString();
    qsizetype visible = 0;
    const qint64 startRss = statusKB("VmRSS");
    resetPeak();
    const PanelTab elsewhere = PanelTab::pinboard(QUuid::createUuid());
    for (auto _ : state) {
        // A tab's recent results are forgotten when the tab changes.
        state.PauseTiming();
        s.store->setSearchQuery(QStringLiteral(" "));
        s.store->setSelectedTab(elsewhere);
        s.store->setSelectedTab(PanelTab::clipboard());
        state.ResumeTiming();
        // A query change reconciles the selection, which reads the visible items.
        s.store->setSearchQuery(query);
        visible = s.store->visibleItems().size();
    }
    state.counters["peak_growth_MB"] = double(statusKB("VmHWM") - startRss) / 1024;
    state.counters["visible"] = double(visible);
}
BENCHMARK(BM_HistoryStoreVisibleItemsMiss)->ArgName("word")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HistoryStoreVisibleItemsHit(benchmark::State& state)
{
    Launched s;
    const ClipboardItem* data = &s.store->visibleItems().first();
    bool sameList = true;
    for (auto _ : state) {
        const VisibleItems& visible = s.store->visibleItems();
        sameList = sameList && &visible.first() == data;
        benchmark::DoNotOptimize(visible.size());
    }
    // 1: every hit returned the cached list itself, no copy.
    state.counters["same_list"] = sameList ? 1 : 0;
}
BENCHMARK(BM_HistoryStoreVisibleItemsHit)->Unit(benchmark::kNanosecond);

void BM_HistoryStoreDelete1000(benchmark::State& state)
{
    Launched s;
    const qint64 startRss = statusKB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        // 1,000 items spread over the whole history, the selected one among them.
        QList<QUuid> ids;
        const QList<ClipboardItem>& items = s.store->items();
        const qsizetype step = items.size() / 1000;
        for (qsizetype i = 0; i < 1000; ++i)
            ids << items.at(i * step).id;
        s.store->setSelectedItemID(ids.first());
        state.ResumeTiming();
        s.store->deleteItems(ids);
    }
    state.counters["peak_growth_MB"] = double(statusKB("VmHWM") - startRss) / 1024;
}
BENCHMARK(BM_HistoryStoreDelete1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The history limit lowered in Settings from 10,000 to 100 over the 100,000
// items (the launch never prunes): the one main-loop turn that prunes 99,900
// items, timed; the database and the images folder follow on the pruner's
// thread (waited for, untimed; bg_ms is its time).
void BM_HistoryStoreLimitLowered(benchmark::State& state)
{
    double peakGrowthMB = 0;
    double backgroundMs = 0;
    qsizetype kept = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Launched>(10'000);
        s->settings.setHistoryLimit(100);
        const qint64 startRss = statusKB("VmRSS");
        resetPeak();
        state.ResumeTiming();
        s->scheduler.runDue();
        state.PauseTiming();
        QElapsedTimer background;
        background.start();
        s->store->waitForPruning();
        backgroundMs = double(background.elapsed());
        peakGrowthMB = double(statusKB("VmHWM") - startRss) / 1024;
        rows = s->db->loadAll().items.size();
        kept = s->store->historyItems().size();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["peak_growth_MB"] = peakGrowthMB;
    state.counters["kept"] = double(kept);
    state.counters["rows"] = double(rows);
    state.counters["bg_ms"] = backgroundMs;
}
BENCHMARK(BM_HistoryStoreLimitLowered)->Unit(benchmark::kMillisecond)->Iterations(3);

// Clear History over the 100,000 items: the main thread's part, timed; the
// rows, the compaction and the files follow on the pruner's thread (waited
// for, untimed; bg_ms is its time, and the peak counts it too).
void BM_HistoryStoreClear(benchmark::State& state)
{
    double peakGrowthMB = 0;
    double backgroundMs = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Launched>();
        const qint64 startRss = statusKB("VmRSS");
        resetPeak();
        state.ResumeTiming();
        s->store->clearHistory();
        state.PauseTiming();
        QElapsedTimer background;
        background.start();
        s->store->waitForPruning();
        backgroundMs = double(background.elapsed());
        peakGrowthMB = double(statusKB("VmHWM") - startRss) / 1024;
        rows = s->db->loadAll().items.size();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["peak_growth_MB"] = peakGrowthMB;
    state.counters["bg_ms"] = backgroundMs;
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_HistoryStoreClear)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int historyStoreLaunchProbe(const char* directory)
{
    const qint64 startRss = statusKB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const QString folder = QString::fromLocal8Bit(directory);
    Database db(folder.toStdString());
    MemoryUserDefaults defaults;
    AppSettings settings(defaults, nullptr, BuildInfo{});
    ManualScheduler scheduler;
    HistoryStore store(db, settings, folder + QStringLiteral("/Images"), SystemClock::shared(), scheduler);
    const qint64 elapsed = timer.elapsed();
    // What the items' texts and data occupy by themselves (the plain texts
    // as they are kept, the others in UTF-16).
    qint64 payload = 0;
    for (const ClipboardItem& item : store.items()) {
        if (const std::optional<std::string_view> utf8 = item.plainText.lowered()) payload += qint64(utf8->size());
        if (const QString* utf16 = item.plainText.utf16()) payload += utf16->size() * 2;
        for (const SharedOptional<QString>& text : {item.htmlString, item.urlString, item.colorHex})
            payload += text ? text->size() * 2 : 0;
        payload += item.rtfData ? item.rtfData->size() : 0;
        for (const QString& path : item.fileURLPaths)
            payload += path.size() * 2;
    }
    const qint64 launchPeak = statusKB("VmHWM");
    const qint64 launchRss = statusKB("VmRSS");
    // Then the search's warm-up, as the program starts it after the launch.
    QElapsedTimer warmTimer;
    warmTimer.start();
    store.warmSearch();
    store.waitForSearchWarmUp();
    const qint64 warmMs = warmTimer.elapsed();
    std::printf("elapsed_ms=%lld peak_rss_kb=%lld start_rss_kb=%lld items=%lld payload_kb=%lld warm_ms=%lld "
                "launch_rss_kb=%lld warm_rss_kb=%lld warm_peak_rss_kb=%lld\n",
                static_cast<long long>(elapsed), static_cast<long long>(launchPeak), static_cast<long long>(startRss),
                static_cast<long long>(store.items().size()), static_cast<long long>(payload / 1024),
                static_cast<long long>(warmMs), static_cast<long long>(launchRss),
                static_cast<long long>(statusKB("VmRSS")), static_cast<long long>(statusKB("VmHWM")));
    return 0;
}

int historyStoreWriteHistory(const char* directory)
{
    writeHistory(QString::fromLocal8Bit(directory));
    return 0;
}
