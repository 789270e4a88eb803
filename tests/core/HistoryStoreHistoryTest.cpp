// Captures, the history limit, deletion and clearing, against a real SQLite
// file and images folder.
#include "HistoryStoreFixture.h"

#include "Core/Models/UuidText.h"

namespace {

using HistoryStoreHistoryTest = HistoryStoreFixture;

// An identical capture refreshes only the newest history item. When "A" is captured a third time
// the newest item is "B", so the older "A" is not reused and a new "A" is inserted, giving three
// items.
TEST_F(HistoryStoreHistoryTest, OnlyTheNewestHistoryItemIsRefreshedByAnIdenticalCapture)
{
    HistoryStore& s = open();
    s.addCapturedItem(text(QStringLiteral("A"), t0 + 1));
    s.addCapturedItem(text(QStringLiteral("B"), t0 + 2));
    s.addCapturedItem(text(QStringLiteral("A"), t0 + 3));
    // Items are held newest first by createdAt: "A" at t0 + 3, then "B" at t0 + 2, then the first
    // "A" at t0 + 1.
    EXPECT_EQ(texts(s.items()), (QStringList{"A", "B", "A"}));
    // The rows read back from the file match memory one for one and in the same order.
    EXPECT_EQ(storedItemIDs(), ids(s.items()));

    const QUuid newestA = s.items().first().id;
    // The refreshed item takes its new createdAt from the clock (t0 + 100), not from the capture's
    // own date (t0 + 4), both in memory and in the stored row.
    clock.set(t0 + 100);
    s.addCapturedItem(text(QStringLiteral("A"), t0 + 4));
    EXPECT_EQ(texts(s.items()), (QStringList{"A", "B", "A"}));
    EXPECT_EQ(s.items().first().id, newestA); // the existing item, with the current time
    EXPECT_EQ(s.items().first().createdAt, t0 + 100);
    EXPECT_EQ(stored().items.first().createdAt, t0 + 100);
}

// Captures arrive out of date order yet are placed newest first. A capture that carries a pinboard
// id and sort order 7 is still stored as a plain history item.
TEST_F(HistoryStoreHistoryTest, ACapturedItemBecomesAHistoryItemPlacedByItsDate)
{
    HistoryStore& s = open();
    s.addCapturedItem(text(QStringLiteral("t3"), t0 + 3));
    s.addCapturedItem(text(QStringLiteral("t1"), t0 + 1));
    s.addCapturedItem(text(QStringLiteral("old t2"), t0 + 2));
    // The third and fourth arguments of text() are the pinboard id and the sort order, here a
    // random board and 7.
    ClipboardItem odd = text(QStringLiteral("new t2"), t0 + 2, QUuid::createUuid(), 7);
    s.addCapturedItem(odd);
    // Before the items of the same date.
    EXPECT_EQ(texts(s.items()), (QStringList{"t3", "new t2", "old t2", "t1"}));
    // The capture's pinboard id and sort order are dropped, so it becomes a history item with
    // order 0.
    EXPECT_EQ(s.items()[1].pinboardID, std::nullopt);
    EXPECT_EQ(s.items()[1].sortOrder, 0);
    // "t3" was captured first and, having the newest date, is still at the front.
    EXPECT_EQ(s.selectedItemID(), s.items()[0].id); // the first capture into an empty store
}

// The seeded pinboard copy at t0 + 5 sorts before the history item at t0 + 1, yet the comparison
// skips it because the newest history item is "same".
TEST_F(HistoryStoreHistoryTest, ARefreshComparesWithTheNewestHistoryItemAndMovesItToTheFront)
{
    const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
    const ClipboardItem history = text(QStringLiteral("same"), t0 + 1);
    const ClipboardItem copy = text(QStringLiteral("copy"), t0 + 5, board.id, 1);
    seed({history, copy});
    HistoryStore& s = open();
    // With no selection set, the check below shows that the refresh selects the refreshed item.
    s.setSelectedItemID(std::nullopt);
    clock.set(t0 + 50);
    // The refresh moves "same" to t0 + 50, ahead of the copy, and keeps its id.
    s.addCapturedItem(text(QStringLiteral("same"), t0 + 50));
    EXPECT_EQ(ids(s.items()), (QList<QUuid>{history.id, copy.id}));
    EXPECT_EQ(s.selectedItemID(), history.id);
    // A capture equal to a pinboard copy is never a refresh.
    s.addCapturedItem(text(QStringLiteral("copy"), t0 + 51));
    // "copy" differs from the newest history item "same", so it is inserted. That gives two
    // history items and the copy.
    EXPECT_EQ(s.items().size(), 3);
}

// The second image() capture is treated as identical to the first, so it refreshes the first item.
// The files written for the second capture are deleted and the first item's files stay.
TEST_F(HistoryStoreHistoryTest, AnIdenticalImageKeepsItsFilesAndDropsTheNewOnes)
{
    HistoryStore& s = open();
    const ClipboardItem first = image(t0 + 1);
    s.addCapturedItem(first);
    const ClipboardItem again = image(t0 + 2);
    s.addCapturedItem(again);
    ASSERT_EQ(ids(s.items()), QList<QUuid>{first.id});
    EXPECT_TRUE(imageFileExists(first.imageFileName));
    EXPECT_TRUE(imageFileExists(first.thumbFileName));
    EXPECT_FALSE(imageFileExists(again.imageFileName));
    EXPECT_FALSE(imageFileExists(again.thumbFileName));
}

// With a limit of 3, the fourth history capture removes the oldest history item from memory, along
// with its row and its two files. The pinboard copy made from it has its own id, row and files and
// is not counted.
TEST_F(HistoryStoreHistoryTest, TheLimitPrunesMemoryDatabaseAndFilesButNeverPinboardCopies)
{
    // The limit is set before open(), so it is in force from the first capture without a scheduler
    // turn.
    settings.setHistoryLimit(3);
    HistoryStore& s = open();
    const ClipboardItem oldest = image(t0 + 1, 100);
    s.addCapturedItem(oldest);
    const Pinboard board = s.createPinboard(QStringLiteral("Keep"), QStringLiteral("red"));
    s.addItems({oldest.id}, board.id);
    // addItems creates a copy with its own id, and the source stays in history.
    const ClipboardItem copy = s.itemsIn(board.id).first();
    s.addCapturedItem(text(QStringLiteral("b"), t0 + 2));
    s.addCapturedItem(text(QStringLiteral("c"), t0 + 3));
    // The oldest item is selected so that its pruning shows how the selection is repaired.
    s.setSelectedItemID(oldest.id);
    // The copy is not counted, so the history items are "c", "b" and the image.
    ASSERT_EQ(s.historyItems().size(), 3);

    // A fourth history item puts the count at 4, one over the limit.
    s.addCapturedItem(text(QStringLiteral("d"), t0 + 4));
    EXPECT_EQ(texts(s.historyItems()), (QStringList{"d", "c", "b"}));
    EXPECT_FALSE(storedItemIDs().contains(oldest.id));
    EXPECT_FALSE(imageFileExists(oldest.imageFileName));
    EXPECT_FALSE(imageFileExists(oldest.thumbFileName));
    // The copy keeps its row and its own files.
    EXPECT_EQ(s.itemsIn(board.id), QList<ClipboardItem>{copy});
    EXPECT_TRUE(storedItemIDs().contains(copy.id));
    EXPECT_TRUE(imageFileExists(copy.imageFileName));
    EXPECT_TRUE(imageFileExists(copy.thumbFileName));
    // The pruned item was selected: the first visible item takes over.
    EXPECT_EQ(s.selectedItemID(), s.items().first().id);
}

// A limit lowered far below the history: memory follows on the next turn,
// the file and the images folder on the pruner's thread, and captures made
// meanwhile leave the file at the limit too.
TEST_F(HistoryStoreHistoryTest, ALoweredLimitPrunesMemoryAtOnceAndTheFileInTheBackground)
{
    HistoryStore& s = open();
    const ClipboardItem oldest = image(t0, 100);
    s.addCapturedItem(oldest);
    const Pinboard board = s.createPinboard(QStringLiteral("Keep"), QStringLiteral("red"));
    s.addItems({oldest.id}, board.id);
    const ClipboardItem copy = s.itemsIn(board.id).first();
    // Starting at 1 gives 1199 text items, which together with the image make the 1200 history
    // items checked below. The pinboard copy is not counted.
    for (int i = 1; i < 1200; ++i)
        s.addCapturedItem(text(QStringLiteral("item %1").arg(i), t0 + i));
    s.setSelectedItemID(oldest.id);

    // The new limit is heard only on a later scheduler turn, so nothing is pruned until runDue().
    settings.setHistoryLimit(10);
    EXPECT_EQ(s.historyItems().size(), 1200) << "pruned before a later turn";
    // The due turn trims memory to the ten newest, "item 1199" down to "item 1190". It also
    // repairs the selection, because the selected image was among those removed.
    scheduler.runDue();
    EXPECT_EQ(s.historyItems().size(), 10);
    EXPECT_EQ(s.historyItems().first().plainText, QStringLiteral("item 1199"));
    EXPECT_EQ(s.selectedItemID(), s.items().first().id);
    // While the background pruning may still be running, an insertion prunes memory to the limit
    // again: "during" enters and "item 1190" leaves.
    s.addCapturedItem(text(QStringLiteral("during"), t0 + 5000));
    EXPECT_EQ(s.historyItems().size(), 10);

    // waitForPruning blocks until the pruner's thread has finished with the file and the images
    // folder. Only then are the rows and files checked.
    s.waitForPruning();
    const QList<ClipboardItem> rows = stored().items;
    EXPECT_EQ(rows.size(), 11); // ten history items and the pinboard copy
    EXPECT_EQ(rows.first().plainText, QStringLiteral("during"));
    EXPECT_TRUE(storedItemIDs().contains(copy.id));
    // The pruned image's files are gone, while the pinboard copy keeps its own file.
    EXPECT_FALSE(imageFileExists(oldest.imageFileName));
    EXPECT_FALSE(imageFileExists(oldest.thumbFileName));
    EXPECT_TRUE(imageFileExists(copy.imageFileName));
}

// A limit of 0 means no limit. A refresh never prunes, even once a lower limit is set; only an
// insertion does.
TEST_F(HistoryStoreHistoryTest, NoLimitAndRefreshesNeverPrune)
{
    HistoryStore& s = open();
    for (int i = 0; i < 4; ++i)
        s.addCapturedItem(text(QStringLiteral("item %1").arg(i), t0 + i));
    EXPECT_EQ(s.items().size(), 4); // limit 0
    // Although the change is not delivered, the insertion below prunes to 2, so an insertion reads
    // the limit as it currently stands.
    settings.setHistoryLimit(2);    // delivered on a later turn, which does not come here
    clock.set(t0 + 10);
    // "item 3" equals the newest history item, so this refreshes it to t0 + 10 rather than
    // inserting.
    s.addCapturedItem(text(QStringLiteral("item 3"), t0 + 10));
    EXPECT_EQ(s.items().size(), 4);
    s.addCapturedItem(text(QStringLiteral("new"), t0 + 11)); // an insertion prunes
    // Of the five items, the two newest remain: the new item and the refreshed "item 3".
    EXPECT_EQ(texts(s.items()), (QStringList{"new", "item 3"}));
}

// Rows are removed from the file behind the store's back. Applying a limit of 1 then leaves only
// "kept" in memory and removes the older image's file.
TEST_F(HistoryStoreHistoryTest, RowsTheDatabaseNoLongerHasAreTrimmedFromMemoryAndDisk)
{
    HistoryStore& s = open();
    const ClipboardItem gone = image(t0 + 1, 7);
    s.addCapturedItem(gone);
    s.addCapturedItem(text(QStringLiteral("kept"), t0 + 2));
    // execute runs SQL directly on the file, so memory still holds both items.
    execute("DELETE FROM items;");
    settings.setHistoryLimit(1);
    s.applyHistoryLimit();
    EXPECT_EQ(texts(s.items()), QStringList{"kept"});
    EXPECT_FALSE(imageFileExists(gone.imageFileName));
}

// Each failing database call keeps the in-memory change and logs its line.
TEST_F(HistoryStoreHistoryTest, DatabaseFailuresKeepTheChangeInMemoryAndLogTheLine)
{
    const ClipboardItem kept = text(QStringLiteral("kept"), t0 + 1);
    seed({kept});
    HistoryStore& s = open();
    const QString prefix = QStringLiteral("Kestrova HistoryStore: ");

    // failOn makes the named statement on the named table fail. The trigger it installs is named
    // fail_<statement>_<table>, as the DROP TRIGGER calls below show.
    failOn("UPDATE", "items");
    // errorOf captures the message that the same failing call gives when made directly, so the
    // expected log line matches whatever the database reports.
    const QString updateError = errorOf([&] { db->update(kept); });
    {
        LogCapture log;
        clock.set(t0 + 500);
        // "kept" is the newest history item, so this is a refresh. Its UPDATE fails, yet memory
        // holds the clock's t0 + 500.
        s.addCapturedItem(text(QStringLiteral("kept"), t0 + 3));
        EXPECT_EQ(log.lines(),
                  QStringList{prefix + QStringLiteral("failed to refresh duplicate item: ") + updateError});
        EXPECT_EQ(s.items().first().createdAt, t0 + 500);
    }

    // A copy that could not be stored is not shown as if it had been.
    failOn("INSERT", "items");
    // The probe triggers the same failing insert to learn its message.
    const QString insertError = errorOf([&] { db->insert(text(QStringLiteral("probe"), t0)); });
    {
        LogCapture log;
        // The failed insert leaves memory holding "kept" only, unlike the failed update above.
        s.addCapturedItem(text(QStringLiteral("new"), t0 + 600));
        EXPECT_EQ(log.lines(), QStringList{prefix + QStringLiteral("failed to insert item: ") + insertError +
                                           QStringLiteral("; the copy was not kept")});
        EXPECT_EQ(texts(s.items()), QStringList{"kept"});
    }
    // Removing the trigger lets this capture of "new" reach the file, so the deletions below have
    // two rows to fail on.
    execute("DROP TRIGGER fail_INSERT_items;");
    s.addCapturedItem(text(QStringLiteral("new"), t0 + 600));

    failOn("DELETE", "items");
    // The statement has one placeholder for each deleted id, here one.
    const QString deleteError = QStringLiteral("Could not execute statement <DELETE FROM items WHERE id IN (?);>: "
                                               "forced failure");
    {
        LogCapture log;
        // The DELETE fails, yet "kept" leaves memory while its row stays in the file.
        s.deleteItems({kept.id});
        EXPECT_EQ(log.lines(), QStringList{prefix + QStringLiteral("failed to delete items: ") + deleteError});
        EXPECT_EQ(texts(s.items()), QStringList{"new"});
    }
    {
        LogCapture log;
        // clearHistory empties memory at once and leaves the file to the pruner's thread.
        s.clearHistory();
        EXPECT_TRUE(s.items().isEmpty());
        s.waitForPruning();
        // The failure is logged only on the scheduler turn that follows the pruner's report, one
        // write retry interval later.
        scheduler.advance(HistoryStore::writeRetryMs); // the turn that hears of it
        EXPECT_EQ(
            log.lines(),
            QStringList{prefix + QStringLiteral("failed to clear history: Could not execute statement "
                                                "<DELETE FROM items WHERE pinboard_id IS NULL;>: forced failure")});
        EXPECT_TRUE(s.items().isEmpty());
    }
    // The rows are still there for the next launch.
    EXPECT_EQ(texts(stored().items), (QStringList{"new", "kept"}));
}

// When the background prune fails, the store falls back to deleting the excess items itself. That
// deletion fails too, so memory loses the oldest item while the file keeps all three rows.
TEST_F(HistoryStoreHistoryTest, AFailedPruneFallsBackToDeletingTheExcessInMemory)
{
    const ClipboardItem oldest = image(t0 + 1, 9);
    seed({oldest, text(QStringLiteral("b"), t0 + 2), text(QStringLiteral("c"), t0 + 3)});
    HistoryStore& s = open();
    s.setSelectedItemID(oldest.id);
    failOn("DELETE", "items");
    // Lowering the limit to 2 leaves one item over the limit: the image at t0 + 1.
    settings.setHistoryLimit(2);
    LogCapture log;
    scheduler.runDue();
    const QString error = QStringLiteral("Could not execute statement <DELETE FROM items WHERE id IN (?);>: "
                                         "forced failure");
    // The two lines come in order: the prune's failure first, then the fallback deletion's.
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("Kestrova HistoryStore: failed to prune history: ") + error,
                                        QStringLiteral("Kestrova HistoryStore: failed to delete items: ") + error}));
    EXPECT_EQ(texts(s.items()), (QStringList{"c", "b"}));
    EXPECT_TRUE(imageFileExists(oldest.imageFileName)) << "its row still names it";
    // The deleted item was at position 2 of 3. With two items left, the position is clamped to 1,
    // which is "b".
    EXPECT_EQ(s.selectedItemID(), s.items().last().id); // the deleted item's position, clamped
    EXPECT_EQ(storedItemIDs().size(), 3);
}

// Five items are held newest first at positions 0 to 4. After a deletion, the selection goes to
// whatever item now stands at the selected one's position, clamped to the last item, or to none if
// nothing is left. For example, deleting positions 2, 3 and 4 with 2 selected leaves two items, so
// position 2 is clamped to 1, which is original item 1.
TEST_F(HistoryStoreHistoryTest, DeletingRepairsTheSelectionByPosition)
{
    struct Case {
        const char* name;
        std::optional<int> selected;
        QList<int> deleted;
        std::optional<int> expected; // position in the original five
    };
    const Case cases[] = {
        {"the selected third", 2, {2}, 3},
        {"the selected last", 4, {4}, 3},
        {"every visible item", 1, {0, 1, 2, 3, 4}, std::nullopt},
        {"an unselected item", 1, {3}, 1},
        {"the selected one and those after it", 2, {2, 3, 4}, 1},
        {"the selected first, nothing else", 0, {0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ClipboardItem> five;
        for (int i = 0; i < 5; ++i)
            five << text(QStringLiteral("item %1").arg(i), t0 + 5 - i);
        // Rows from the previous case are cleared before seeding.
        execute("DELETE FROM items;");
        seed(five);
        HistoryStore& s = open();
        // A case with no selected position starts with no selection.
        s.setSelectedItemID(c.selected ? std::optional<QUuid>(five[*c.selected].id) : std::nullopt);
        QList<QUuid> deleted;
        for (int i : c.deleted)
            deleted << five[i].id;
        s.deleteItems(deleted);
        EXPECT_EQ(s.items().size(), 5 - c.deleted.size());
        // The rows left in the file match memory.
        EXPECT_EQ(storedItemIDs(), ids(s.items()));
        EXPECT_EQ(s.selectedItemID(), c.expected ? std::optional<QUuid>(five[*c.expected].id) : std::nullopt);
    }
}

// Two rows whose ids differ only in case load as two items with one id.
TEST_F(HistoryStoreHistoryTest, DeletingRemovesEveryItemOfAnIdGivenTwiceInTheDatabase)
{
    const ClipboardItem older = text(QStringLiteral("older"), t0 + 1), twin = text(QStringLiteral("twin"), t0 + 2),
                        newest = text(QStringLiteral("newest"), t0 + 3);
    seed({older, twin, newest});
    // Lower-casing the id text gives a row whose id differs from twin's only in case.
    const QByteArray lower = UuidText::format(twin.id).toLower().toUtf8();
    // The inserted row copies every column of twin's row but with created_at half a second
    // earlier, so it sorts between twin and older.
    execute(QByteArray("INSERT INTO items SELECT '" + lower +
                       "', kind, plain_text, rtf_data, html_string, image_file, thumb_file, file_paths, color_hex, "
                       "url_string, source_bundle_id, source_app_name, created_at - 0.5, char_count, pixel_width, "
                       "pixel_height, byte_count, pinboard_id, sort_order FROM items WHERE id = '" +
                       UuidText::format(twin.id).toUtf8() + "';")
                .constData());
    HistoryStore& s = open();
    // The four items are newest, twin, the lower-case twin and older.
    ASSERT_EQ(s.items().size(), 4);

    // Deleting twin's id removes both items that bear it, and older with them, leaving only
    // newest.
    s.deleteItems({twin.id, older.id});
    ASSERT_EQ(s.items().size(), 1);
    EXPECT_EQ(s.items().first().id, newest.id);
}

// Deleting ids that match nothing, or an empty list, sends no itemsChanged and makes no database
// call.
TEST_F(HistoryStoreHistoryTest, DeletingUnknownIdsChangesNothing)
{
    const ClipboardItem image1 = image(t0 + 1);
    seed({image1});
    HistoryStore& s = open();
    // Any DELETE on items would now fail and log, so an empty log shows that no call was made.
    failOn("DELETE", "items"); // a database call would log
    int published = 0;
    QObject::connect(&s, &HistoryStore::itemsChanged, [&] { ++published; });
    LogCapture log;
    s.deleteItems({QUuid::createUuid()});
    s.deleteItems({});
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(s.items().size(), 1);

    // A pinboard copy is deleted like a history item; an id given twice counts once.
    execute("DROP TRIGGER fail_DELETE_items;");
    // The repeated id gives one deletion and one itemsChanged, and the item's image file goes with
    // it.
    s.deleteItems({image1.id, image1.id});
    EXPECT_TRUE(s.items().isEmpty());
    EXPECT_FALSE(imageFileExists(image1.imageFileName));
    EXPECT_EQ(published, 1);
}

// Clearing removes history items from memory at once, and their rows and files once the pruner's
// thread finishes, while pinboard copies are kept. The cases set what is selected afterwards.
TEST_F(HistoryStoreHistoryTest, ClearingRemovesHistoryRowsAndFilesAndKeepsCopies)
{
    struct Case {
        const char* name;
        bool pinboardTab;
        bool copySelected;
        bool expectCopySelected; // else none
    };
    const Case cases[] = {
        {"a copy selected stays selected", false, true, true},
        {"a history item selected on the clipboard tab: none", false, false, false},
        {"a history item selected on the pinboard tab: its first copy", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's store is released before its tables are emptied.
        store.reset();
        execute("DELETE FROM items; DELETE FROM pinboards;");
        const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
        const ClipboardItem history = image(t0 + 1);
        const ClipboardItem copy = image(t0 + 2);
        // pinned has copy's id and files but sits on the board, so copy.id names a pinboard copy
        // in the store.
        ClipboardItem pinned = copy;
        pinned.pinboardID = board.id;
        pinned.sortOrder = 1;
        // This seeds two history items (the image and "more") and one pinboard copy.
        seed({history, pinned, text(QStringLiteral("more"), t0 + 3)});
        HistoryStore& s = open();
        // On the pinboard tab, a selected history item is replaced by the first copy the tab
        // shows; on the clipboard tab it is replaced by none.
        if (c.pinboardTab) s.setSelectedTab(PanelTab::pinboard(board.id));
        s.setSelectedItemID(c.copySelected ? copy.id : history.id);

        s.clearHistory();
        // Only the copy remains in memory right after the call.
        EXPECT_EQ(ids(s.items()), QList<QUuid>{copy.id});
        s.waitForPruning();
        EXPECT_EQ(storedItemIDs(), QList<QUuid>{copy.id});
        EXPECT_FALSE(imageFileExists(history.imageFileName));
        EXPECT_TRUE(imageFileExists(copy.imageFileName));
        EXPECT_EQ(s.selectedItemID(), c.expectCopySelected ? std::optional<QUuid>(copy.id) : std::nullopt);
    }
}

// A store holding only a pinboard copy has no history to clear. No DELETE is run, so the failing
// trigger logs nothing, and no itemsChanged is sent.
TEST_F(HistoryStoreHistoryTest, ClearingAnEmptyHistoryMakesNoDatabaseCall)
{
    const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
    seed({text(QStringLiteral("copy"), t0, board.id, 1)});
    HistoryStore& s = open();
    failOn("DELETE", "items");
    int published = 0;
    QObject::connect(&s, &HistoryStore::itemsChanged, [&] { ++published; });
    LogCapture log;
    s.clearHistory();
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(published, 0);
    EXPECT_EQ(s.items().size(), 1);
}

} // namespace
