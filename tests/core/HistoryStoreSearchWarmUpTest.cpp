// The search's warm-up runs over the store's own list: no change of the
// items, and no read of them, may copy that list while it runs.
#include "Core/Search/SearchEngine.h"
#include "Core/Search/SearchFieldCache.h"
#include "Core/Search/SearchWarmUp.h"
#include "HistoryStoreFixture.h"

namespace {

// Whether the item's list of file paths has no other holder. Copying the
// list copies every item, and the copy shares each such list with the list
// the warm-up still holds; nothing else keeps it.
bool pathsUnshared(const HistoryStore& store, const QUuid& id)
{
    for (const ClipboardItem& item : store.items()) {
        if (item.id == id) return !item.fileURLPaths.isEmpty() && item.fileURLPaths.isDetached();
    }
    ADD_FAILURE() << "the item is gone";
    return false;
}

class HistoryStoreSearchWarmUpTest : public HistoryStoreFixture {
  protected:
    // More than one slice of the warm-up.
    static constexpr int kItems = int(SearchEngine::SearchWarmUp::kSlice) + 1'000;

    QUuid pinboardID;

    void SetUp() override
    {
        pinboardID = pinboardRow(QStringLiteral("Kept"), 0).id;
        QList<ClipboardItem> items;
        for (int i = 0; i < kItems; ++i) {
            items.append(text(QStringLiteral("Entry %1 report").arg(i), t0 + 0.1 * (kItems - i)));
            items.last().fileURLPaths = {QStringLiteral("/tmp/entry-%1").arg(i)};
        }
        // A pinboard copy among them: the history tab then lists positions.
        items.append(text(QStringLiteral("Entry pinned report"), t0 + 0.5, pinboardID, 1));
        execute("BEGIN;");
        seed(items);
        execute("COMMIT;");
    }

    // What the store shows for the query, and what a search over a fresh
    // cache gives for the same list.
    void expectSearchAsFresh(const QString& query)
    {
        SCOPED_TRACE(query.toStdString());
        store->setSearchQuery(query);
        const QList<QUuid> shown = ids(store->visibleItems().toList());
        SearchEngine::SearchFieldCache fresh;
        QList<QUuid> expected;
        for (qsizetype position : SearchEngine::match(store->items(), query, fresh, nullptr)) {
            if (!store->items().at(position).pinboardID) expected.append(store->items().at(position).id);
        }
        EXPECT_EQ(shown, expected);
        EXPECT_FALSE(shown.isEmpty());
    }
};

TEST_F(HistoryStoreSearchWarmUpTest, ChangesDuringTheWarmUpDoNotCopyTheList)
{
    const struct {
        const char* name;
        std::function<void(HistoryStore&)> change;
        int sizeChange;
    } cases[] = {
        {"capture of a new copy",
         [](HistoryStore& s) { s.addCapturedItem(text(QStringLiteral("Fresh report"), t0 + 6000)); }, 1},
        {"capture of the newest copy again",
         [](HistoryStore& s) {
             ClipboardItem again = s.items().at(0);
             again.id = QUuid::createUuid();
             s.addCapturedItem(again);
         },
         0},
        {"deletion", [](HistoryStore& s) { s.deleteItems({s.items().at(kItems / 2).id}); }, -1},
        {"opening the history tab", [](HistoryStore& s) { s.visibleItems(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryStore& s = open();
        s.addCapturedItem(text(QStringLiteral("Room report"), t0 + 5000));
        const qsizetype size = s.items().size();
        const QUuid probe = s.items().at(kItems / 3).id;
        ASSERT_TRUE(pathsUnshared(s, probe));

        {
            // A search on another thread holds the cache: the warm-up holds
            // its share of the list until the change, whatever the machine's
            // speed. No search may run on this thread meanwhile.
            QMutexLocker search(&SearchEngine::sharedCache().mutex);
            s.warmSearch();
            ASSERT_FALSE(s.items().isDetached()); // the warm-up's share
            c.change(s);
            EXPECT_TRUE(pathsUnshared(s, probe));
            EXPECT_EQ(s.items().size(), size + c.sizeChange);
        }

        // The warm-up, started again over the changed list, covers all of it
        // (before any search builds what is missing).
        s.waitForSearchWarmUp();
        EXPECT_EQ(SearchEngine::preparedCount(s.items()), s.items().size());
        expectSearchAsFresh(QStringLiteral("report"));
        expectSearchAsFresh(QStringLiteral("entry 19"));
        store.reset();
    }
}

} // namespace
