#include "Core/Search/SearchWarmUp.h"

#include "Core/Search/SearchEngine.h"
#include "Core/Search/SearchFieldCache.h"

#include <gtest/gtest.h>

namespace {

using SearchEngine::SearchFieldCache;
using SearchEngine::SearchWarmUp;

// Enough items that building their fields takes far longer than the
// statements between start() and stop().
QList<ClipboardItem> manyItems(qsizetype count)
{
    static const QStringList words = {QStringLiteral("Invoice"), QStringLiteral("meeting"), QStringLiteral("Straße"),
                                      QStringLiteral("kernel"), QStringLiteral("café")};
    QList<ClipboardItem> items;
    items.reserve(count + 1);
    for (qsizetype i = 0; i < count; ++i) {
        ClipboardItem item;
        item.id = QUuid::createUuid();
        item.plainText = words[i % words.size()] + QStringLiteral(" %1 ").arg(i) + words[(i / 7) % words.size()];
        item.createdAt = double(count - i);
        items.append(item);
    }
    return items;
}

QList<QUuid> idsAt(const QList<ClipboardItem>& items, const std::vector<qsizetype>& positions)
{
    QList<QUuid> ids;
    for (qsizetype position : positions)
        ids.append(items.at(position).id);
    return ids;
}

// A stopped warm-up holds no share of the list, so changing the list copies
// nothing; started again over the changed list it covers every item, and
// searches give what a fresh cache gives.
TEST(SearchWarmUpTest, StopLetsGoOfTheListAndARestartCoversTheChangedList)
{
    QList<ClipboardItem> items = manyItems(100'000);
    SearchFieldCache cache;
    QMutex lock;
    SearchWarmUp warmUp(cache, lock);

    warmUp.start(items);
    ASSERT_FALSE(items.isDetached()); // the warm-up's share
    warmUp.stop();
    EXPECT_TRUE(items.isDetached());

    ClipboardItem added;
    added.id = QUuid::createUuid();
    added.plainText = QStringLiteral("Invoice added meanwhile");
    added.createdAt = 200'000;
    items.prepend(added);
    items.removeAt(500);
    warmUp.start(items);
    warmUp.waitForDone();
    EXPECT_FALSE(warmUp.stop()); // finished: nothing to resume
    EXPECT_TRUE(items.isDetached());
    // Every id of the list has its fields; nothing else is kept but the
    // removed item, if the first warm-up had reached it.
    EXPECT_GE(cache.size(), items.size());
    EXPECT_LE(cache.size(), items.size() + 1);

    for (const QString& query : {QStringLiteral("invoice"), QStringLiteral("strasse 12"), QStringLiteral("caf 99")}) {
        SCOPED_TRACE(query.toStdString());
        SearchFieldCache fresh;
        const QList<QUuid> expected = idsAt(items, SearchEngine::match(items, query, fresh, nullptr));
        QMutexLocker locker(&lock);
        EXPECT_EQ(idsAt(items, SearchEngine::match(items, query, cache, nullptr)), expected);
    }
}

// Stopping twice, or a warm-up never started, neither waits nor reports work left.
TEST(SearchWarmUpTest, StopWithoutAWarmUpReportsNothingLeft)
{
    SearchFieldCache cache;
    QMutex lock;
    SearchWarmUp warmUp(cache, lock);
    EXPECT_FALSE(warmUp.stop());
    const QList<ClipboardItem> items = manyItems(10);
    warmUp.start(items);
    warmUp.waitForDone();
    EXPECT_FALSE(warmUp.stop());
    EXPECT_FALSE(warmUp.stop());
    EXPECT_EQ(cache.size(), items.size());
}

} // namespace
