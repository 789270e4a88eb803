// The store's loading, published properties, visible items, selection and the
// history-limit observer.
#include "Core/Search/SearchEngine.h"
#include "HistoryStoreFixture.h"

namespace {

using HistoryStoreTest = HistoryStoreFixture;

TEST_F(HistoryStoreTest, EmptyDatabaseGivesAnEmptyStore)
{
    HistoryStore& s = open();
    EXPECT_TRUE(s.items().isEmpty());
    EXPECT_TRUE(s.pinboards().isEmpty());
    EXPECT_EQ(s.selectedItemID(), std::nullopt);
    EXPECT_TRUE(s.visibleItems().isEmpty());
    EXPECT_TRUE(s.selectedTab().isClipboard());
    EXPECT_EQ(s.searchQuery(), QString());
}

TEST_F(HistoryStoreTest, LoadsNewestFirstAndSelectsTheNewestHistoryItemEvenUnderANewerCopy)
{
    const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
    const ClipboardItem oldest = text(QStringLiteral("oldest"), t0 + 1);
    const ClipboardItem newestHistory = text(QStringLiteral("newest history"), t0 + 3);
    const ClipboardItem copy = text(QStringLiteral("copy"), t0 + 4, board.id, 1);
    const ClipboardItem tieA = text(QStringLiteral("tie a"), t0 + 2);
    const ClipboardItem tieB = text(QStringLiteral("tie b"), t0 + 2);
    // The seed order puts tieA before newestHistory and tieB after the pinboard copy, so the two
    // items sharing t0 + 2 are not adjacent in the input and the store's ordering of the tie can
    // be checked.
    seed({oldest, tieA, newestHistory, copy, tieB});
    // Read before open() so the expected order comes straight from the database rather than from
    // the store under test.
    const QList<ClipboardItem> databaseOrder = db->loadAll().items;

    HistoryStore& s = open();
    EXPECT_EQ(ids(s.items()), ids(databaseOrder)); // equal dates keep the database's order
    EXPECT_EQ(s.items().first().id, copy.id);
    EXPECT_EQ(s.items().last().id, oldest.id);
    // The copy at t0 + 4 is newer but belongs to a pinboard, so the selection goes to
    // newestHistory at t0 + 3.
    EXPECT_EQ(s.selectedItemID(), newestHistory.id);
    // Four of the five seeded items have no pinboard: oldest, tieA, tieB and newestHistory.
    EXPECT_EQ(s.historyItems().size(), 4);
    EXPECT_EQ(ids(s.itemsIn(board.id)), QList<QUuid>{copy.id});
}

TEST_F(HistoryStoreTest, PinboardsLoadBySortOrderThenByNameIgnoringCase)
{
    pinboardRow(QStringLiteral("gamma"), 2);
    pinboardRow(QStringLiteral("Beta"), 2);
    pinboardRow(QStringLiteral("alpha"), 2);
    pinboardRow(QStringLiteral("zulu"), 1);
    QStringList names;
    for (const Pinboard& p : open().pinboards())
        names << p.name;
    // zulu has sort order 1 and leads; the three with 2 follow alphabetically ignoring case, so
    // Beta sits between alpha and gamma, where a case-sensitive compare would put it first.
    EXPECT_EQ(names, (QStringList{"zulu", "alpha", "Beta", "gamma"}));
}

TEST_F(HistoryStoreTest, AnUnreadableDatabaseGivesAnEmptyStoreThatStillWrites)
{
    seed({text(QStringLiteral("a"), t0)});
    // Replaces items with a table holding only an id column, so loading the database fails while
    // the pinboards table stays usable.
    execute("DROP TABLE items; CREATE TABLE items (id TEXT PRIMARY KEY NOT NULL);");
    // The failure message is captured first so the store's log line can be matched exactly.
    const QString message = errorOf([&] { db->loadAll(); });
    // Created after the direct loadAll call, so only what the store logs while opening is
    // captured.
    LogCapture log;
    HistoryStore& s = open();
    EXPECT_TRUE(s.items().isEmpty());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Kestrova HistoryStore: failed to load database: ") + message});

    // Loading failed, but writes still reach the untouched pinboards table.
    const Pinboard created = s.createPinboard(QStringLiteral("Later"), QStringLiteral("red"));
    EXPECT_EQ(scalar("SELECT name || ' ' || color_name FROM pinboards"), created.name + QStringLiteral(" red"));
}

TEST_F(HistoryStoreTest, ItemsIsOrderedBySortOrderThenDateWithTiesInListOrder)
{
    const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
    const ClipboardItem low = text(QStringLiteral("low"), t0 + 9, board.id, 1);
    const ClipboardItem highOld = text(QStringLiteral("high old"), t0 + 1, board.id, 5);
    const ClipboardItem highNew = text(QStringLiteral("high new"), t0 + 2, board.id, 5);
    // This item has the highest sort order but names a different board, so it must not appear in
    // the Work board's list.
    const ClipboardItem other = text(QStringLiteral("other board"), t0 + 3, QUuid::createUuid(), 9);
    seed({low, highOld, highNew, other, text(QStringLiteral("history"), t0 + 4)});
    HistoryStore& s = open();
    // The two sort-order-5 items come before low despite low's newer date; between them the newer
    // date wins.
    EXPECT_EQ(texts(s.itemsIn(board.id)), (QStringList{"high new", "high old", "low"}));
    // An unknown board id yields an empty list.
    EXPECT_TRUE(s.itemsIn(QUuid::createUuid()).isEmpty());
}

TEST_F(HistoryStoreTest, VisibleItemsAreCachedUntilTheItemsTheTabOrTheQueryChange)
{
    const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
    seed({text(QStringLiteral("apple pie"), t0 + 1), text(QStringLiteral("banana"), t0 + 2),
          text(QStringLiteral("pinned apple"), t0 + 3, board.id, 1)});
    HistoryStore& s = open();

    const VisibleItems& first = s.visibleItems();
    // The address of the first element is kept so later calls can be checked to return the same
    // storage.
    const ClipboardItem* data = &first.first();
    EXPECT_EQ(texts(first), (QStringList{"banana", "apple pie"}));
    // A hit is the cached view itself: no search, no copy.
    EXPECT_EQ(&s.visibleItems(), &first);
    EXPECT_EQ(&s.visibleItems().first(), data);

    s.setSearchQuery(QStringLiteral("apple"));
    // "pinned apple" also matches but lives on a pinboard, so the clipboard tab shows only "apple
    // pie".
    EXPECT_EQ(texts(s.visibleItems()), QStringList{"apple pie"});
    s.setSelectedTab(PanelTab::pinboard(board.id));
    EXPECT_EQ(texts(s.visibleItems()), QStringList{"pinned apple"});
    s.setSelectedTab(PanelTab::clipboard());
    clock.advance(1);
    s.addCapturedItem(text(QStringLiteral("apple juice"), t0 + 4));
    // The query is still "apple", so the clipboard tab now shows the new "apple juice" and "apple
    // pie".
    EXPECT_EQ(s.visibleItems().size(), 2);
    EXPECT_TRUE(texts(s.visibleItems()).contains(QStringLiteral("apple juice")));
    // A tab naming a pinboard that is gone shows nothing.
    s.setSelectedTab(PanelTab::pinboard(QUuid::createUuid()));
    EXPECT_TRUE(s.visibleItems().isEmpty());
}

// Typing searches the result of the key before, erasing takes a recent
// result back; each step shows what a search of the whole tab shows, and the
// pinboard copies among the items stay out of the history's results.
TEST_F(HistoryStoreTest, TypedAndErasedQueriesShowWhatAFreshSearchShows)
{
    const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
    seed({text(QStringLiteral("apple pie"), t0 + 1), text(QStringLiteral("apricot jam"), t0 + 2),
          text(QStringLiteral("pinned apple"), t0 + 3, board.id, 1), text(QStringLiteral("a pale ale"), t0 + 4),
          text(QStringLiteral("banana"), t0 + 5)});
    HistoryStore& s = open();
    // Captured once before typing; every query is compared with a full filter of this list, so any
    // reuse of a previous result must agree with a fresh search.
    const QList<ClipboardItem> history = s.historyItems();

    for (const QString& query :
         QStringList{"a", "ap", "app", "appl", "app", "ap", "a", "ap", "ap ", "ap j", "ap", ""}) {
        s.setSearchQuery(query);
        EXPECT_EQ(texts(s.visibleItems()), texts(SearchEngine::filter(history, query))) << query.toStdString();
    }
    s.setSelectedTab(PanelTab::pinboard(board.id));
    s.setSearchQuery(QStringLiteral("ap"));
    // The pinboard tab searches only its own items, so the history's "apple pie" and "apricot jam"
    // are absent.
    EXPECT_EQ(texts(s.visibleItems()), QStringList{"pinned apple"});
}

TEST_F(HistoryStoreTest, SwitchingTabsReconcilesTheSelection)
{
    const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
    const Pinboard empty = pinboardRow(QStringLiteral("Empty"), 2);
    const ClipboardItem history = text(QStringLiteral("history"), t0 + 5);
    const ClipboardItem low = text(QStringLiteral("low"), t0 + 4, board.id, 1);
    const ClipboardItem high = text(QStringLiteral("high"), t0 + 1, board.id, 2);
    seed({history, low, high});
    HistoryStore& s = open();
    ASSERT_EQ(s.selectedItemID(), history.id);

    s.setSelectedTab(PanelTab::pinboard(board.id));
    EXPECT_EQ(s.selectedItemID(), high.id); // the highest sortOrder comes first

    s.setSelectedItemID(low.id);
    s.setSelectedTab(PanelTab::clipboard());
    // low is not on the clipboard tab, so the selection is replaced by the first visible history
    // item.
    EXPECT_EQ(s.selectedItemID(), history.id);
    s.setSelectedItemID(low.id); // not visible on this tab
    s.setSelectedTab(PanelTab::pinboard(board.id));
    EXPECT_EQ(s.selectedItemID(), low.id); // among the pinboard's items: it stays

    // Assigning the current tab again publishes and leaves the selection alone.
    s.setSelectedItemID(history.id);
    int published = 0;
    // Connected only now, so the count covers just the reassignment below.
    QObject::connect(&s, &HistoryStore::selectedTabChanged, [&] { ++published; });
    s.setSelectedTab(PanelTab::pinboard(board.id));
    EXPECT_EQ(published, 1);
    EXPECT_EQ(s.selectedItemID(), history.id);

    s.setSelectedTab(PanelTab::pinboard(empty.id));
    // The empty pinboard has nothing visible, so the selection becomes none.
    EXPECT_EQ(s.selectedItemID(), std::nullopt);
}

TEST_F(HistoryStoreTest, TypingAQueryKeepsOrReplacesTheSelection)
{
    const ClipboardItem apple = text(QStringLiteral("apple"), t0 + 1);
    const ClipboardItem applePie = text(QStringLiteral("apple pie"), t0 + 2);
    const ClipboardItem banana = text(QStringLiteral("banana"), t0 + 3);
    seed({apple, applePie, banana});
    HistoryStore& s = open();
    s.setSelectedItemID(apple.id);

    s.setSearchQuery(QStringLiteral("apple"));
    EXPECT_EQ(s.selectedItemID(), apple.id); // still visible
    s.setSearchQuery(QStringLiteral("banana"));
    // apple is not visible under "banana", so the selection moves to the first visible item.
    EXPECT_EQ(s.selectedItemID(), banana.id);

    // Starts as apple.id so that a nullopt afterwards shows the signal really carried none.
    std::optional<QUuid> publishedSelection = apple.id;
    int published = 0;
    QObject::connect(&s, &HistoryStore::selectedItemIDChanged, [&](const std::optional<QUuid>& id) {
        publishedSelection = id;
        ++published;
    });
    s.setSearchQuery(QStringLiteral("zqxjv"));
    EXPECT_EQ(s.selectedItemID(), std::nullopt);
    EXPECT_EQ(published, 1);
    // None is assigned, and published, again when nothing is visible.
    s.setSearchQuery(QStringLiteral("zqxjvw"));
    EXPECT_EQ(published, 2);
    EXPECT_EQ(publishedSelection, std::nullopt);
}

TEST_F(HistoryStoreTest, MovingTheSelectionClampsToTheVisibleItems)
{
    QList<ClipboardItem> five;
    for (int i = 0; i < 5; ++i)
        five << text(QStringLiteral("item %1").arg(i), t0 + 5 - i);
    seed(five);
    struct Case {
        std::optional<int> selected; // position, or none
        int delta;
        std::optional<int> expected;
    };
    // Deltas clamp at both ends, for example 2 - 5 = -3 becomes 0; no selection goes to the first
    // item whatever the delta; the int extremes check the clamp does not overflow.
    const Case cases[] = {
        {2, -5, 0},
        {2, +1, 3},
        {4, +1, 4},
        {2, -1, 1},
        {0, -1, 0},
        {std::nullopt, -1, 0},
        {std::nullopt, 3, 0},
        {2, std::numeric_limits<int>::max(), 4},
        {2, std::numeric_limits<int>::min(), 0},
    };
    HistoryStore& s = open();
    for (const Case& c : cases) {
        s.setSelectedItemID(c.selected ? std::optional<QUuid>(five[*c.selected].id) : std::nullopt);
        s.moveSelection(c.delta);
        // Every case has an expected position, so it is dereferenced without a check.
        EXPECT_EQ(s.selectedItemID(), five[*c.expected].id) << "from " << c.selected.value_or(-1) << " by " << c.delta;
    }
    // A selection that is not visible moves to the first visible item.
    s.setSearchQuery(QStringLiteral("item"));
    s.setSelectedItemID(QUuid::createUuid());
    s.moveSelection(2);
    EXPECT_EQ(s.selectedItemID(), s.visibleItems().first().id);
    // Nothing visible: none.
    s.setSearchQuery(QStringLiteral("zqxjv"));
    s.setSelectedItemID(five[0].id);
    s.moveSelection(1);
    EXPECT_EQ(s.selectedItemID(), std::nullopt);
}

TEST_F(HistoryStoreTest, ScalarsPublishTheNewValueBeforeStoringIt)
{
    HistoryStore& s = open();
    QStringList seen;
    int willChange = 0;
    QObject::connect(&s, &HistoryStore::objectWillChange, [&] { ++willChange; });
    QObject::connect(&s, &HistoryStore::searchQueryChanged, [&](const QString& query) {
        // Reading searchQuery() inside the handler shows the value held before the assignment.
        seen << query + QStringLiteral(" (was '") + s.searchQuery() + u'\'' + u')';
    });
    s.setSearchQuery(QStringLiteral("abc"));
    // The same value is assigned again; the expected list shows it is still published.
    s.setSearchQuery(QStringLiteral("abc"));
    EXPECT_EQ(seen, (QStringList{"abc (was '')", "abc (was 'abc')"}));
    // At least one objectWillChange per assignment, the repeated one included.
    EXPECT_GE(willChange, 2);

    const QUuid id = QUuid::createUuid();
    std::optional<QUuid> before = id;
    QObject::connect(&s, &HistoryStore::selectedItemIDChanged, [&] { before = s.selectedItemID(); });
    s.setSelectedItemID(id);
    // before began as id, so nullopt proves the handler ran and saw the old selection.
    EXPECT_EQ(before, std::nullopt);
    EXPECT_EQ(s.selectedItemID(), id);
}

TEST_F(HistoryStoreTest, ItemsPublishAfterTheChangeWithTheVisibleListUpToDate)
{
    HistoryStore& s = open();
    // Filling the cache first means a stale cache would show up in the handler's read below.
    s.visibleItems(); // fills the cache
    QStringList seenInSignal;
    QStringList visibleInSignal;
    QObject::connect(&s, &HistoryStore::itemsChanged, [&](const QList<ClipboardItem>& items) {
        seenInSignal = texts(items);
        // Read inside the handler, so the visible list must already reflect the new item when
        // itemsChanged fires.
        visibleInSignal = texts(s.visibleItems());
    });
    s.addCapturedItem(text(QStringLiteral("first"), t0 + 1));
    EXPECT_EQ(seenInSignal, QStringList{"first"});
    EXPECT_EQ(visibleInSignal, QStringList{"first"});
}

TEST_F(HistoryStoreTest, TheLimitIsAppliedOnALaterTurnAfterAChangeNeverAtLaunch)
{
    settings.setHistoryLimit(2);
    QList<ClipboardItem> four;
    for (int i = 0; i < 4; ++i)
        four << text(QStringLiteral("item %1").arg(i), t0 + 4 - i);
    seed(four);
    HistoryStore& s = open();
    scheduler.runDue();
    EXPECT_EQ(s.items().size(), 4); // the value present at launch is not delivered

    settings.setHistoryLimit(3);
    EXPECT_EQ(s.items().size(), 4); // not inside the assignment
    scheduler.runDue();
    // A limit of 3 keeps the three newest; item 3 has the oldest date.
    EXPECT_EQ(texts(s.items()), (QStringList{"item 0", "item 1", "item 2"}));
    // The pruning reaches the database, not only memory.
    EXPECT_EQ(storedItemIDs().size(), 3);

    // An equal value is not delivered again.
    settings.setHistoryLimit(3);
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    // A change whose turn comes after the store is gone does nothing.
    settings.setHistoryLimit(1);
    // The store is destroyed while the limit-1 turn is still pending.
    store.reset();
    scheduler.runDue();
    EXPECT_EQ(storedItemIDs().size(), 3);
}

TEST_F(HistoryStoreTest, TheLimitReadsTheSettingWhenItRuns)
{
    QList<ClipboardItem> four;
    for (int i = 0; i < 4; ++i)
        four << text(QStringLiteral("item %1").arg(i), t0 + 4 - i);
    seed(four);
    HistoryStore& s = open();
    settings.setHistoryLimit(-3); // publishes -3, then the stored 0
    settings.setHistoryLimit(1);
    settings.setHistoryLimit(0);
    // Three turns were scheduled, but each reads the current setting, 0, when it runs, and with 0
    // all four items stay.
    scheduler.runDue();
    EXPECT_EQ(s.items().size(), 4);
    settings.setHistoryLimit(2);
    scheduler.runDue();
    // Only this run sees 2, so two items remain.
    EXPECT_EQ(s.items().size(), 2);
}

} // namespace
