// The store on a real file: one insert into a large history, and a full load.
#include "Core/Store/Database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
