// Captured copies against a database that is locked by another connection,
// full, or being cleared: real SQLite files, a second connection for the
// other program.
#include "HistoryStoreFixture.h"

#include <QSignalSpy>

namespace {

// Another program's connection to the same file.
class OtherConnection {
  public:
    explicit OtherConnection(const std::filesystem::path& file)
    {
        sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherConnection() { sqlite3_close(m_db); }
    int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

  private:
    sqlite3* m_db = nullptr;
};

class HistoryStoreWritesTest : public HistoryStoreFixture {
  protected:
    std::filesystem::path file() const { return dbDir() / Database::fileName; }
    // Lets the pending retry run.
    void nextRetry() { scheduler.advance(HistoryStore::writeRetryMs); }
    // Makes the file unable to grow: SQLite then fails a write that needs a
    // new page with SQLITE_FULL, as on a full disk.
    void fillTheDisk() { execute("PRAGMA max_page_count = 1;"); }
    void freeTheDisk() { execute("PRAGMA max_page_count = 1073741823;"); }
    static ClipboardItem large(const QString& name, double createdAt)
    {
        return text(name + QString(20'000, u'.'), createdAt);
    }
};

// A backup tool or a database browser holding the write lock: the copy stays
// in memory, and so does its refresh; both reach the file when the lock goes.
TEST_F(HistoryStoreWritesTest, ACopyThatMeetsALockIsKeptAndWrittenWhenTheLockGoes)
{
    const ClipboardItem kept = text(QStringLiteral("stored"), t0 + 1);
    seed({kept});
    HistoryStore& s = open();
    QSignalSpy lost(&s, &HistoryStore::copiesNotSaved);
    OtherConnection other(file());
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE; DELETE FROM items WHERE 0;"), SQLITE_OK);

    LogCapture log;
    const ClipboardItem during = text(QStringLiteral("during"), t0 + 2);
    s.addCapturedItem(during);
    clock.set(t0 + 4);
    s.addCapturedItem(text(QStringLiteral("during"), t0 + 4)); // the kept copy refreshed
    s.addCapturedItem(text(QStringLiteral("another"), t0 + 5));
    EXPECT_EQ(texts(s.items()), (QStringList{"another", "during", "stored"}));
    EXPECT_EQ(s.unwrittenCount(), 2);
    EXPECT_EQ(s.selectedItemID(), kept.id);
    EXPECT_EQ(log.lines().size(), 3) << log.lines().join(u'\n').toStdString();

    nextRetry();
    EXPECT_EQ(s.unwrittenCount(), 2) << "still locked";
    EXPECT_EQ(storedItemIDs(), QList<QUuid>{kept.id});

    ASSERT_EQ(other.exec("COMMIT;"), SQLITE_OK);
    nextRetry();
    EXPECT_EQ(s.unwrittenCount(), 0);
    const QList<ClipboardItem> rows = stored().items;
    EXPECT_EQ(texts(rows), (QStringList{"another", "during", "stored"}));
    EXPECT_EQ(rows.at(1).id, during.id);
    EXPECT_EQ(rows.at(1).createdAt, t0 + 4);
    EXPECT_TRUE(lost.isEmpty());
}

// A lock that never goes (a browser left with a transaction open): after a
// minute the waiting copies are lost, said once, and out of memory with
// their files.
TEST_F(HistoryStoreWritesTest, ACopyLockedOutForAMinuteIsLostAndToldOnce)
{
    HistoryStore& s = open();
    QSignalSpy lost(&s, &HistoryStore::copiesNotSaved);
    OtherConnection other(file());
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE; DELETE FROM items WHERE 0;"), SQLITE_OK);

    const ClipboardItem picture = image(t0 + 1);
    s.addCapturedItem(picture);
    s.addCapturedItem(text(QStringLiteral("words"), t0 + 2));
    EXPECT_EQ(s.items().size(), 2);
    clock.advance(HistoryStore::writeRetryLimitSeconds - 1);
    nextRetry();
    EXPECT_EQ(s.items().size(), 2) << "not a minute yet";

    clock.advance(2);
    LogCapture log;
    nextRetry();
    EXPECT_TRUE(s.items().isEmpty());
    EXPECT_EQ(s.unwrittenCount(), 0);
    EXPECT_EQ(s.selectedItemID(), std::nullopt);
    EXPECT_FALSE(imageFileExists(picture.imageFileName));
    EXPECT_FALSE(imageFileExists(picture.thumbFileName));
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost.first().first().toString(), QStringLiteral("database is locked"));
    EXPECT_EQ(log.lines().size(), 2);
    for (const QString& line : log.lines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("Kestrova HistoryStore: failed to insert item: ")) &&
                    line.endsWith(QStringLiteral("; the copy was not kept")))
            << line.toStdString();

    // The next copy is written: the run of failures has ended.
    ASSERT_EQ(other.exec("COMMIT;"), SQLITE_OK);
    s.addCapturedItem(text(QStringLiteral("after"), t0 + 3));
    EXPECT_EQ(texts(stored().items), QStringList{"after"});
    EXPECT_EQ(lost.size(), 1);
}

// A full disk: a copy that could not be kept is not shown as if it had been,
// and the user hears of it once per run of failures. Refreshes of a stored
// item stay (the item is kept, only its date is not).
TEST_F(HistoryStoreWritesTest, ACopyTheDiskCannotHoldLeavesTheHistoryAndIsToldOncePerRun)
{
    const ClipboardItem kept = text(QStringLiteral("stored"), t0 + 1);
    seed({kept});
    HistoryStore& s = open();
    QSignalSpy lost(&s, &HistoryStore::copiesNotSaved);
    fillTheDisk();

    LogCapture log;
    s.setSelectedItemID(std::nullopt);
    s.addCapturedItem(large(QStringLiteral("long"), t0 + 2));
    s.addCapturedItem(large(QStringLiteral("longer"), t0 + 3));
    EXPECT_EQ(ids(s.items()), QList<QUuid>{kept.id});
    EXPECT_EQ(s.selectedItemID(), std::nullopt) << "a lost copy is never selected";
    EXPECT_EQ(s.unwrittenCount(), 0) << "a full disk is not waited for";
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost.first().first().toString(), QStringLiteral("database or disk is full"));
    EXPECT_EQ(log.lines().size(), 2);

    freeTheDisk();
    s.addCapturedItem(text(QStringLiteral("saved"), t0 + 4));
    fillTheDisk();
    s.addCapturedItem(large(QStringLiteral("again"), t0 + 5));
    EXPECT_EQ(lost.size(), 2) << "a new run of failures is told again";
    EXPECT_EQ(texts(s.items()), (QStringList{"saved", "stored"}));
    EXPECT_EQ(texts(stored().items), (QStringList{"saved", "stored"}));
}

// Clearing: memory at once, the rows on the pruner's thread, which waits for
// another program's lock without holding the main thread. A copy made before
// the rows are gone is written after them, not deleted with them.
TEST_F(HistoryStoreWritesTest, ClearingLeavesTheRowsToThePrunerAndKeepsCopiesMadeMeanwhile)
{
    const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
    const ClipboardItem picture = image(t0 + 1);
    ClipboardItem pinned = text(QStringLiteral("pinned"), t0 + 2, board.id, 1);
    seed({picture, pinned, text(QStringLiteral("old"), t0 + 3)});
    HistoryStore& s = open();
    OtherConnection other(file());
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE; DELETE FROM items WHERE 0;"), SQLITE_OK);

    LogCapture log;
    s.clearHistory();
    EXPECT_EQ(texts(s.items()), QStringList{"pinned"});
    EXPECT_TRUE(log.lines().isEmpty()) << "the main thread did not wait for the lock";
    s.addCapturedItem(text(QStringLiteral("new"), t0 + 4));
    EXPECT_EQ(texts(s.items()), (QStringList{"new", "pinned"}));
    EXPECT_EQ(s.unwrittenCount(), 1);

    ASSERT_EQ(other.exec("COMMIT;"), SQLITE_OK);
    s.waitForPruning();
    nextRetry();
    EXPECT_EQ(s.unwrittenCount(), 0);
    EXPECT_EQ(texts(stored().items), (QStringList{"new", "pinned"}));
    EXPECT_FALSE(imageFileExists(picture.imageFileName));
    EXPECT_FALSE(imageFileExists(picture.thumbFileName));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

// A clear asked for just before quitting is done, and what was copied after
// it is written after its rows are gone.
TEST_F(HistoryStoreWritesTest, AClearAndTheCopiesAfterItAreWrittenAtQuit)
{
    seed({text(QStringLiteral("old"), t0 + 1)});
    HistoryStore& s = open();
    s.clearHistory();
    s.addCapturedItem(text(QStringLiteral("new"), t0 + 2));
    store.reset();
    EXPECT_EQ(texts(stored().items), QStringList{"new"});
}

} // namespace
