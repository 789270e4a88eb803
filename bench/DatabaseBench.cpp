// The store on a real file: one insert into a large history, one insert of a
// text at the capture limit, and a full load.
#include "Core/Store/Database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

ClipboardItem benchItem(int i)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::text;
    item.plainText = QStringLiteral("Clipboard entry number %1 with some ordinary words in it").arg(i);
    item.sourceAppBundleID = QStringLiteral("org.gnome.TextEditor");
    item.sourceAppName = QStringLiteral("Text Editor");
    item.createdAt = 1'700'000'000.0 + i;
    item.charCount = item.plainText->size();
    item.byteCount = item.plainText->toUtf8().size();
    return item;
}

void fill(Database& db, int count)
{
    for (int i = 0; i < count; ++i)
        db.insert(benchItem(i));
}

void BM_DatabaseInsert(benchmark::State& state)
{
    QTemporaryDir temp;
    Database db(temp.path().toStdString());
    int i = 0;
    for (auto _ : state)
        db.insert(benchItem(i++));
}
BENCHMARK(BM_DatabaseInsert)->Unit(benchmark::kMicrosecond);

// A 4 MiB text, as a capture at the limit writes it, up to its commit: the
// log is copied back into the file between the iterations, outside the
// timing.
void BM_DatabaseInsertLargeText(benchmark::State& state)
{
    QTemporaryDir temp;
    Database db(temp.path().toStdString());
    sqlite3_wal_autocheckpoint(db.handle(), 0);
    ClipboardItem item = benchItem(0);
    item.plainText = QString(4 * 1024 * 1024, u'k');
    item.charCount = item.byteCount = 4 * 1024 * 1024;
    for (auto _ : state) {
        item.id = QUuid::createUuid();
        db.insert(item);
        state.PauseTiming();
        sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DatabaseInsertLargeText)->Unit(benchmark::kMillisecond);

void BM_DatabaseLoadAll(benchmark::State& state)
{
    QTemporaryDir temp;
    Database db(temp.path().toStdString());
    fill(db, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(db.loadAll());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DatabaseLoadAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
