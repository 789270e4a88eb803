// Pinboards and pinboard copies, against a real SQLite file and images folder.
#include "HistoryStoreFixture.h"

namespace {

// Adds a way to fix the ids the store hands out, so tests can predict the names of copied image
// files.
class HistoryStorePinboardsTest : public HistoryStoreFixture {
  protected:
    // Ids handed out in order, so that file names can be foreseen.
    QList<QUuid> nextIDs;
    // Ids are taken from the front of nextIDs; once it is empty, the generator falls back to
    // random ids.
    HistoryStore& openWithFixedIDs()
    {
        HistoryStore& s = open();
        s.setIdGenerator([this] { return nextIDs.isEmpty() ? QUuid::createUuid() : nextIDs.takeFirst(); });
        return s;
    }
    // Returns the id's text form, as used at the start of copied file names.
    static QString name(const QUuid& id) { return UuidText::format(id); }
};

// Names are trimmed, and a blank or null name becomes "Pinboard"; in those two cases the colour
// comes out "blue" whatever was asked. Each new pinboard takes the next sort order, 1 to 4, and
// creating one leaves the clipboard tab selected.
TEST_F(HistoryStorePinboardsTest, CreatingTrimsTheNameFallsBackToBlueAndAppendsAfterTheHighestOrder)
{
    struct Case {
        QString name;
        QString colorName;
        QString expectedName;
        QString expectedColor;
    };
    const Case cases[] = {
        {QStringLiteral("  Work \n"), QStringLiteral("green"), QStringLiteral("Work"), QStringLiteral("green")},
        {QStringLiteral(" \t "), QStringLiteral("teal"), QStringLiteral("Pinboard"), QStringLiteral("blue")},
        {QString(), QStringLiteral("Red"), QStringLiteral("Pinboard"), QStringLiteral("blue")},
        {QStringLiteral("Work"), QStringLiteral("gray"), QStringLiteral("Work"), QStringLiteral("gray")},
    };
    HistoryStore& s = open();
    QList<Pinboard> created;
    for (const Case& c : cases) {
        const Pinboard p = s.createPinboard(c.name, c.colorName);
        EXPECT_EQ(p.name, c.expectedName);
        EXPECT_EQ(p.colorName, c.expectedColor);
        created << p;
    }
    EXPECT_EQ(created.first().sortOrder, 1);
    EXPECT_EQ(created.last().sortOrder, 4);
    // The store's list and the stored rows hold the four pinboards in creation order.
    EXPECT_EQ(s.pinboards(), created);
    EXPECT_EQ(stored().pinboards, created);
    EXPECT_TRUE(s.selectedTab().isClipboard());
}

// The next order follows the highest existing one (5), not the count of pinboards or the last one
// inserted. So it is 6, and the new pinboard sorts last.
TEST_F(HistoryStorePinboardsTest, ANewPinboardFollowsTheHighestSortOrder)
{
    pinboardRow(QStringLiteral("a"), 1);
    pinboardRow(QStringLiteral("b"), 5);
    pinboardRow(QStringLiteral("c"), 2);
    HistoryStore& s = open();
    const Pinboard p = s.createPinboard(QStringLiteral("d"), QStringLiteral("blue"));
    EXPECT_EQ(p.sortOrder, 6);
    EXPECT_EQ(s.pinboards().last(), p);
}

// Renaming trims the name and ignores a blank one. A colour of "green" is applied while "teal" is
// ignored, and the sort order is untouched.
TEST_F(HistoryStorePinboardsTest, RenamingChangesWhatIsGivenInPlace)
{
    const Pinboard a = pinboardRow(QStringLiteral("a"), 1);
    const Pinboard b = pinboardRow(QStringLiteral("b"), 2);
    HistoryStore& s = open();

    // The blank name keeps "a" while the colour changes to green.
    s.renamePinboard(a.id, QStringLiteral("  "), QStringLiteral("green"));
    EXPECT_EQ(s.pinboards().first(), (Pinboard{a.id, "a", "green", 1}));
    // "teal" is not taken, so green stays.
    s.renamePinboard(a.id, QStringLiteral(" zz "), QStringLiteral("teal"));
    EXPECT_EQ(s.pinboards().first(), (Pinboard{a.id, "zz", "green", 1})); // not re-sorted
    EXPECT_EQ(stored().pinboards, s.pinboards());

    int published = 0;
    QObject::connect(&s, &HistoryStore::pinboardsChanged, [&] { ++published; });
    // With INSERT on pinboards failing, an empty log shows that renaming an unknown id wrote
    // nothing.
    failOn("INSERT", "pinboards"); // a write would log
    LogCapture log;
    // For an unknown id there is no signal and no change to b.
    s.renamePinboard(QUuid::createUuid(), QStringLiteral("x"), QStringLiteral("red"));
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(s.pinboards()[1], b);
}

// Each pinboard write fails, yet every change stays in memory, including the copy added to "Kept".
// The log lines follow the order of the calls.
TEST_F(HistoryStorePinboardsTest, PinboardDatabaseFailuresKeepTheChangeAndLogTheLine)
{
    HistoryStore& s = open();
    const QString prefix = QStringLiteral("Kestrova HistoryStore: ");
    const Pinboard kept = s.createPinboard(QStringLiteral("Kept"), QStringLiteral("red"));
    const Pinboard doomed = s.createPinboard(QStringLiteral("Doomed"), QStringLiteral("red"));
    s.addCapturedItem(text(QStringLiteral("source"), t0));
    const QUuid source = s.items().first().id;

    failOn("INSERT", "pinboards");
    failOn("UPDATE", "pinboards");
    failOn("DELETE", "pinboards");
    failOn("INSERT", "items");
    // The probe learns the message that the failing item insert gives.
    const QString insertCopyError = errorOf([&] { db->insert(text(QStringLiteral("probe"), t0)); });
    LogCapture log;
    // created gets sort order 3 in memory even though its row was never written.
    const Pinboard created = s.createPinboard(QStringLiteral("New"), QStringLiteral("blue"));
    s.renamePinboard(kept.id, QStringLiteral("Renamed"), QStringLiteral("pink"));
    s.addItems({source}, kept.id);
    s.deletePinboard(doomed.id);
    EXPECT_EQ(
        log.lines(),
        (QStringList{
            prefix + QStringLiteral("failed to insert pinboard: Could not execute statement <INSERT OR REPLACE "
                                    "INTO pinboards (id, name, color_name, sort_order)\nVALUES (?1, ?2, ?3, "
                                    "?4);>: forced failure"),
            prefix + QStringLiteral("failed to update pinboard: Could not execute statement <UPDATE pinboards SET "
                                    "name = ?1, color_name = ?2, sort_order = ?3 WHERE id = ?4;>: forced "
                                    "failure"),
            prefix + QStringLiteral("failed to insert pinboard copy: ") + insertCopyError,
            prefix + QStringLiteral("failed to delete pinboard: Could not execute statement <DELETE FROM "
                                    "pinboards WHERE id = ?1;>: forced failure"),
        }));
    // "Doomed" is gone from memory, and the rename is applied with its order 1.
    EXPECT_EQ(s.pinboards(), (QList<Pinboard>{{kept.id, "Renamed", "pink", 1}, created}));
    // Unlike a captured item whose insert failed, a copy whose insert failed is kept in memory.
    EXPECT_EQ(s.itemsIn(kept.id).size(), 1);
}

// Deleting a pinboard removes its copies and their files, but neither the source nor the other
// pinboard's copy. With that pinboard shown, the tab returns to the clipboard and the first item
// is selected.
TEST_F(HistoryStorePinboardsTest, DeletingTheShownPinboardRemovesItsCopiesAndTheirFilesOnly)
{
    HistoryStore& s = open();
    const ClipboardItem source = image(t0 + 1);
    s.addCapturedItem(source);
    s.addCapturedItem(text(QStringLiteral("other"), t0 + 2));
    const Pinboard board = s.createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));
    const Pinboard other = s.createPinboard(QStringLiteral("Other"), QStringLiteral("blue"));
    s.addItems({source.id}, board.id);
    s.addItems({source.id}, other.id);
    const ClipboardItem copy = s.itemsIn(board.id).first();
    s.setSelectedTab(PanelTab::pinboard(board.id));
    // Switching to the pinboard tab selected its only copy.
    ASSERT_EQ(s.selectedItemID(), copy.id);

    s.deletePinboard(board.id);
    EXPECT_TRUE(s.selectedTab().isClipboard());
    EXPECT_EQ(s.selectedItemID(), s.items().first().id);
    EXPECT_EQ(s.pinboards(), QList<Pinboard>{other});
    EXPECT_FALSE(ids(s.items()).contains(copy.id));
    EXPECT_FALSE(imageFileExists(copy.imageFileName));
    EXPECT_FALSE(imageFileExists(copy.thumbFileName));
    EXPECT_TRUE(imageFileExists(source.imageFileName));
    EXPECT_TRUE(imageFileExists(source.thumbFileName));
    EXPECT_EQ(s.itemsIn(other.id).size(), 1);
    // Three rows remain: the source, "other" and the other pinboard's copy.
    const Database::Contents rows = stored();
    EXPECT_EQ(rows.pinboards, QList<Pinboard>{other});
    EXPECT_EQ(rows.items.size(), 3);
    // The id no longer names a pinboard, so nothing changes.
    s.deletePinboard(board.id); // unknown now: nothing happens
    EXPECT_EQ(s.items().size(), 3);
}

// Copies take sort orders above every copy already on the board and receive new ids and the
// board's id. Their sources in history are left unchanged.
TEST_F(HistoryStorePinboardsTest, CopiesTakeOrdersAboveEveryEarlierCopy)
{
    HistoryStore& s = open();
    const ClipboardItem a = text(QStringLiteral("A"), t0 + 1);
    const ClipboardItem b = text(QStringLiteral("B"), t0 + 2);
    s.addCapturedItem(a);
    s.addCapturedItem(b);
    const Pinboard board = s.createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));

    s.addItems({a.id, b.id}, board.id);
    QList<ClipboardItem> copies = s.itemsIn(board.id);
    EXPECT_EQ(texts(copies), (QStringList{"B", "A"}));
    // a was added first and takes order 1, and b takes order 2. itemsIn lists the highest order
    // first.
    EXPECT_EQ(copies[0].sortOrder, 2);
    EXPECT_EQ(copies[1].sortOrder, 1);
    for (const ClipboardItem& copy : copies) {
        EXPECT_NE(copy.id, a.id);
        EXPECT_NE(copy.id, b.id);
        EXPECT_EQ(copy.pinboardID, board.id);
    }
    // The copies stand among the items by their content's date, before the
    // items of the same date.
    EXPECT_EQ(texts(s.items()), (QStringList{"B", "B", "A", "A"}));
    EXPECT_EQ(s.items()[0].pinboardID, board.id);
    // The copying leaves the sources unchanged.
    EXPECT_EQ(s.historyItems(), (QList<ClipboardItem>{b, a}));

    // Adding an item that is already on the pinboard changes nothing.
    int published = 0;
    QObject::connect(&s, &HistoryStore::itemsChanged, [&] { ++published; });
    // None of these three calls adds anything: the first item is already on the board, the second
    // id is unknown, and the third pinboard is unknown.
    s.addItems({copies[0].id}, board.id);
    s.addItems({QUuid::createUuid()}, board.id);
    s.addItems({a.id}, QUuid::createUuid());
    EXPECT_EQ(published, 0);

    // A second call, an id listed twice, and a copy from another pinboard.
    const Pinboard other = s.createPinboard(QStringLiteral("Other"), QStringLiteral("blue"));
    s.addItems({a.id}, other.id);
    const QUuid otherCopy = s.itemsIn(other.id).first().id;
    // Orders continue from 2: the first a takes 3, the second a takes 4, and the copy from the
    // other pinboard, whose text is "A", takes 5.
    s.addItems({a.id, a.id, otherCopy}, board.id);
    // There is one itemsChanged for each call that added copies.
    EXPECT_EQ(published, 2);
    copies = s.itemsIn(board.id);
    EXPECT_EQ(texts(copies), (QStringList{"A", "A", "A", "B", "A"}));
    EXPECT_EQ(copies[0].sortOrder, 5);
    EXPECT_EQ(copies[2].sortOrder, 3);
    // a was selected as the first capture into the empty store, and adding copies moves neither
    // the selection nor the tab.
    EXPECT_EQ(s.selectedItemID(), a.id);
    EXPECT_TRUE(s.selectedTab().isClipboard());

    // The rows match memory.
    QList<ClipboardItem> rows = stored().items;
    QList<ClipboardItem> inMemory = s.items();
    // Sorting both lists by id compares their contents without depending on order.
    const auto byID = [](const ClipboardItem& x, const ClipboardItem& y) { return x.id < y.id; };
    std::sort(rows.begin(), rows.end(), byID);
    std::sort(inMemory.begin(), inMemory.end(), byID);
    EXPECT_EQ(rows, inMemory);
}

// Adding many copies in one call gives the same order as adding them one at a time, with each copy
// placed before the items of its date.
TEST_F(HistoryStorePinboardsTest, ManyCopiesMergeAsIfInsertedOneByOne)
{
    HistoryStore& s = open();
    QList<QUuid> sources;
    // Dates with ties, captured out of order.
    const double dates[] = {t0 + 3, t0 + 1, t0 + 3, t0 + 2, t0 + 1, t0 + 5};
    for (double date : dates) {
        const ClipboardItem item = text(QStringLiteral("at %1 #%2").arg(date - t0).arg(sources.size()), date);
        s.addCapturedItem(item);
        sources << item.id;
    }
    const Pinboard board = s.createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));
    // sources[0] is listed twice and gets two copies, so there are seven copies in all.
    QList<QUuid> order = {sources[3], sources[0], sources[4], sources[2], sources[1], sources[5], sources[0]};

    // The expected list: each copy inserted at the first position whose date
    // is not later than its own.
    QList<ClipboardItem> expected = s.items();
    s.addItems(order, board.id);
    const QList<ClipboardItem> copies = s.itemsIn(board.id);
    ASSERT_EQ(copies.size(), order.size());
    for (qsizetype k = copies.size() - 1; k >= 0; --k) {
        // k counts down because itemsIn lists the highest order first.
        const ClipboardItem& copy = copies[k]; // lowest order first: the call's first copy
        qsizetype at = 0;
        // This finds the first position whose date is not later than the copy's, so on a tie the
        // copy goes before the items of its date.
        while (at < expected.size() && expected[at].createdAt > copy.createdAt)
            ++at;
        expected.insert(at, copy);
    }
    EXPECT_EQ(ids(s.items()), ids(expected));
}

// Copied files take the copy's id in their names. With "<first>.png" taken, the separate image's
// copy falls back to "<first>-1-" followed by the source's file name, while its thumbnail takes
// "<first>-thumb.png". The copy's bytes and permission bits match the source.
TEST_F(HistoryStorePinboardsTest, CopiedImageFilesAreNamedAfterTheCopy)
{
    HistoryStore& s = openWithFixedIDs();
    const Pinboard board = s.createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));
    const ClipboardItem separate = image(t0 + 1, 1);
    // The false argument gives an item whose thumbnail name is its image name, as the single
    // copy's checks show.
    const ClipboardItem single = image(t0 + 2, 2, false);
    s.addCapturedItem(separate);
    s.addCapturedItem(single);

    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    nextIDs = {first, second};
    // Occupying "<first>.png" forces the separate image's copy onto its next candidate name.
    writeImageFile(name(first) + QStringLiteral(".png"), "taken"); // the first candidate is taken
    s.addItems({separate.id, single.id}, board.id);

    // The separate image was added first, so its copy has the lower order and comes second.
    const ClipboardItem separateCopy = s.itemsIn(board.id)[1];
    ASSERT_EQ(separateCopy.id, first);
    EXPECT_EQ(separateCopy.imageFileName, name(first) + QStringLiteral("-1-") + *separate.imageFileName);
    EXPECT_EQ(separateCopy.thumbFileName, name(first) + QStringLiteral("-thumb.png"));
    const ClipboardItem singleCopy = s.itemsIn(board.id)[0];
    EXPECT_EQ(singleCopy.imageFileName, name(second) + QStringLiteral(".png"));
    // A source whose thumbnail is its image file yields a copy with one file serving as both.
    EXPECT_EQ(singleCopy.thumbFileName, singleCopy.imageFileName);
    for (const ClipboardItem& copy : {separateCopy, singleCopy}) {
        EXPECT_TRUE(imageFileExists(copy.imageFileName));
        EXPECT_TRUE(imageFileExists(copy.thumbFileName));
    }
    QFile copied(imagesDir() + u'/' + *separateCopy.imageFileName);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("png bytes"));
    // The 0x0FFF mask keeps the user, group and other permission bits and drops the owner bits.
    EXPECT_EQ(copied.permissions() & 0x0FFF,
              QFile(imagesDir() + u'/' + *separate.imageFileName).permissions() & 0x0FFF);
}

// A source file name without the source id is prefixed with the copy's id, so "shot.png" becomes
// "<id>-shot.png". When the plain thumbnail name and all 32 numbered ones are taken, the copy has
// no thumbnail and nothing is logged.
TEST_F(HistoryStorePinboardsTest, CopyFileNamesWithoutTheSourceIdAndWhenEveryNameIsTaken)
{
    HistoryStore& s = openWithFixedIDs();
    const Pinboard board = s.createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));
    ClipboardItem foreign = image(t0 + 1, 1);
    foreign.imageFileName = QStringLiteral("shot.png");
    foreign.thumbFileName = QStringLiteral("shot-small.png");
    writeImageFile(*foreign.imageFileName);
    writeImageFile(*foreign.thumbFileName);
    s.addCapturedItem(foreign);

    const QUuid copyID = QUuid::createUuid();
    nextIDs = {copyID};
    // Every one of the 33 names of the thumbnail is taken.
    writeImageFile(name(copyID) + QStringLiteral("-shot-small.png"));
    // k from 1 to 32, plus the plain name, make the 33 candidate names.
    for (int k = 1; k <= 32; ++k)
        writeImageFile(name(copyID) + QStringLiteral("-%1-shot-small.png").arg(k));
    LogCapture log;
    s.addItems({foreign.id}, board.id);
    const ClipboardItem copy = s.itemsIn(board.id).first();
    EXPECT_EQ(copy.imageFileName, name(copyID) + QStringLiteral("-shot.png"));
    EXPECT_EQ(copy.thumbFileName, std::nullopt);
    EXPECT_TRUE(log.lines().isEmpty());
}

// A copy whose source image file is missing gets no image but still gets a thumbnail named after
// the copy. A source named through "../", outside the images folder, gives a copy with neither
// file, and nothing from it is copied in.
TEST_F(HistoryStorePinboardsTest, AMissingOrUnsafeSourceFileGivesACopyWithoutIt)
{
    HistoryStore& s = openWithFixedIDs();
    const Pinboard board = s.createPinboard(QStringLiteral("Work"), QStringLiteral("blue"));
    const ClipboardItem missing = image(t0 + 1, 1);
    // Removing the image file leaves its thumbnail in place.
    QFile::remove(imagesDir() + u'/' + *missing.imageFileName);
    ClipboardItem unsafe = image(t0 + 2, 2, false);
    // A file outside the images folder, named through a path.
    QFile outside(temp.path() + QStringLiteral("/secret.png"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("secret");
    outside.close();
    // Both names point at the file outside the folder.
    unsafe.imageFileName = QStringLiteral("../secret.png");
    unsafe.thumbFileName = unsafe.imageFileName;
    s.addCapturedItem(missing);
    s.addCapturedItem(unsafe);

    s.addItems({missing.id, unsafe.id}, board.id);
    const QList<ClipboardItem> copies = s.itemsIn(board.id);
    ASSERT_EQ(copies.size(), 2);
    // The copy added later has the higher order and comes first.
    EXPECT_EQ(copies[0].imageFileName, std::nullopt); // unsafe
    EXPECT_EQ(copies[0].thumbFileName, std::nullopt);
    EXPECT_EQ(copies[1].imageFileName, std::nullopt); // missing
    EXPECT_EQ(copies[1].thumbFileName, name(copies[1].id) + QStringLiteral("-thumb.png"));
    EXPECT_TRUE(imageFileExists(copies[1].thumbFileName));
    // No file with "secret" in its name reached the images folder.
    EXPECT_EQ(QDir(imagesDir()).entryList({QStringLiteral("*secret*")}, QDir::Files), QStringList());
}

} // namespace
