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

// The writes the store's connection starts, each of which asks for the write
// lock: the main thread waits on another program's lock only at these.
class WriteAttempts {
  public:
    explicit WriteAttempts(sqlite3* db) : m_db(db)
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &WriteAttempts::onStatement, this);
    }
    ~WriteAttempts() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    int count() const { return m_count; }

  private:
    static int onStatement(unsigned, void* context, void* statement, void*)
    {
        const QByteArray sql = QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).trimmed();
        for (const char* write : {"INSERT", "UPDATE", "DELETE", "BEGIN IMMEDIATE"}) {
            if (sql.startsWith(write)) ++static_cast<WriteAttempts*>(context)->m_count;
        }
        return 0;
    }
    sqlite3* m_db;
    int m_count = 0;
};

class HistoryStoreWritesTest : public HistoryStoreFixture {
  protected:
    std::filesystem::path file() const { return dbDir() / Database::fileName; }
    // Lets the pending retry run.
    void nextRetry() { scheduler.advance(HistoryStore::writeRetryMs); }
    // Lets the pruner's attempt end and the store hear of it.
    void nextClearAttempt()
    {
        store->waitForPruning();
        nextRetry();
    }
    void lock(OtherConnection& other)
    {
        ASSERT_EQ(other.exec("BEGIN EXCLUSIVE; DELETE FROM items WHERE 0;"), SQLITE_OK);
    }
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
    EXPECT_EQ(log.lines().size(), 1) << "the later copies joined the first: " << log.lines().join(u'\n').toStdString();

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

// A lock longer than the minute (a browser left with a transaction open):
// the main thread asks the file once per turn, not once per copy; copies
// that waited a minute are lost without another wait, said once, and out of
// memory with their files; the newest copy, the clipboard as it stands,
// waits for the lock to go.
TEST_F(HistoryStoreWritesTest, ALockLongerThanTheMinuteLosesTheOlderCopiesAndKeepsTheNewest)
{
    HistoryStore& s = open();
    QSignalSpy lost(&s, &HistoryStore::copiesNotSaved);
    OtherConnection other(file());
    lock(other);
    WriteAttempts attempts(db->handle());

    const ClipboardItem picture = image(t0 + 1);
    s.addCapturedItem(picture);
    s.addCapturedItem(text(QStringLiteral("words"), t0 + 2));
    clock.advance(30);
    s.addCapturedItem(text(QStringLiteral("newest"), t0 + 3));
    EXPECT_EQ(attempts.count(), 1) << "later copies join the waiting one without touching the file";
    clock.advance(HistoryStore::writeRetryLimitSeconds - 31);
    nextRetry();
    EXPECT_EQ(s.items().size(), 3) << "not a minute yet";
    EXPECT_EQ(attempts.count(), 2) << "one attempt per turn";

    clock.advance(2);
    LogCapture log;
    nextRetry();
    EXPECT_EQ(attempts.count(), 3) << "the expired copies are dropped without an attempt each";
    EXPECT_EQ(texts(s.items()), QStringList{"newest"});
    EXPECT_EQ(s.unwrittenCount(), 1);
    EXPECT_FALSE(imageFileExists(picture.imageFileName));
    EXPECT_FALSE(imageFileExists(picture.thumbFileName));
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost.first().first().toString(), QStringLiteral("database is locked"));
    EXPECT_EQ(log.lines().size(), 2);
    for (const QString& line : log.lines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("Kestrova HistoryStore: failed to insert item: ")) &&
                    line.endsWith(QStringLiteral("; the copy was not kept")))
            << line.toStdString();

    clock.advance(2 * HistoryStore::writeRetryLimitSeconds);
    nextRetry();
    EXPECT_EQ(texts(s.items()), QStringList{"newest"}) << "the newest copy outlasts any limit";
    ASSERT_EQ(other.exec("COMMIT;"), SQLITE_OK);
    nextRetry();
    EXPECT_EQ(s.unwrittenCount(), 0);
    EXPECT_EQ(texts(stored().items), QStringList{"newest"});

    // The next copy is written: the run of failures has ended.
    s.addCapturedItem(text(QStringLiteral("after"), t0 + 4));
    EXPECT_EQ(texts(stored().items), (QStringList{"after", "newest"}));
    EXPECT_EQ(lost.size(), 1);
}

// Quitting with copies waiting behind a lock asks the file once: the first
// busy answer holds for the rest.
TEST_F(HistoryStoreWritesTest, QuitTriesOnceAndStopsAtTheFirstBusyAnswer)
{
    HistoryStore& s = open();
    OtherConnection other(file());
    lock(other);
    for (int i = 0; i < 3; ++i)
        s.addCapturedItem(text(QStringLiteral("copy %1").arg(i), t0 + i));
    ASSERT_EQ(s.unwrittenCount(), 3);
    WriteAttempts attempts(db->handle());
    LogCapture log;
    store.reset();
    EXPECT_EQ(attempts.count(), 1);
    EXPECT_EQ(log.lines().size(), 3) << "each copy not written is named";
    ASSERT_EQ(other.exec("COMMIT;"), SQLITE_OK);
    EXPECT_TRUE(storedItemIDs().isEmpty());
}

// What the user removed (a deletion, Clear History) while another program
// held the lock waits like a copy and reaches the file once the lock goes;
// the image files go only after their rows, so that the rows never come back
// without them. Meanwhile copies made wait behind it.
TEST_F(HistoryStoreWritesTest, ARemovalThatMeetsALockReachesTheFileWhenTheLockGoes)
{
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clear" : "delete");
        const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
        const ClipboardItem picture = image(t0 + 1);
        const ClipboardItem pinned = text(QStringLiteral("pinned"), t0 + 2, board.id, 1);
        seed({picture, pinned});
        HistoryStore& s = open();
        QSignalSpy told(&s, clear ? &HistoryStore::historyNotCleared : &HistoryStore::itemsNotDeleted);
        OtherConnection other(file());
        lock(other);

        if (clear)
            s.clearHistory();
        else
            s.deleteItems({picture.id});
        s.addCapturedItem(text(QStringLiteral("new"), t0 + 3));
        EXPECT_EQ(texts(s.items()), (QStringList{"new", "pinned"}));
        nextClearAttempt();
        nextClearAttempt();
        EXPECT_EQ(storedItemIDs(), (QList<QUuid>{pinned.id, picture.id})) << "still locked";
        EXPECT_TRUE(imageFileExists(picture.imageFileName)) << "its row still names it";
        EXPECT_TRUE(imageFileExists(picture.thumbFileName));

        ASSERT_EQ(other.exec("COMMIT;"), SQLITE_OK);
        nextClearAttempt();
        nextClearAttempt();
        EXPECT_FALSE(s.isClearing());
        EXPECT_EQ(s.unremovedCount(), 0);
        EXPECT_EQ(s.unwrittenCount(), 0);
        EXPECT_EQ(texts(stored().items), (QStringList{"new", "pinned"})) << "what the next launch shows";
        EXPECT_FALSE(imageFileExists(picture.imageFileName));
        EXPECT_FALSE(imageFileExists(picture.thumbFileName));
        EXPECT_TRUE(told.isEmpty());
        store.reset();
        execute("DELETE FROM items; DELETE FROM pinboards;");
    }
}

// A removal the file will not take: locked out past the minute, or refused
// outright (a trigger here). The user is told once that it will be back; its
// rows keep their files; the store leaves its waiting (a clear its
// "clearing" state) and writes the copies made meanwhile.
TEST_F(HistoryStoreWritesTest, ARemovalTheFileWillNotTakeIsToldAndKeepsItsFiles)
{
    struct Case {
        const char* name;
        bool clear;
        bool refused; // else locked past the minute
        QString reason;
    };
    const QList<Case> cases = {
        {"delete, locked", false, false, QStringLiteral("database is locked")},
        {"clear, locked", true, false, QStringLiteral("database is locked")},
        {"delete, refused", false, true, QStringLiteral("constraint failed")},
        {"clear, refused", true, true, QStringLiteral("constraint failed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipboardItem picture = image(t0 + 1);
        seed({picture});
        HistoryStore& s = open();
        QSignalSpy told(&s, c.clear ? &HistoryStore::historyNotCleared : &HistoryStore::itemsNotDeleted);
        OtherConnection other(file());
        if (c.refused)
            failOn("DELETE", "items");
        else
            lock(other);

        LogCapture log;
        if (c.clear)
            s.clearHistory();
        else
            s.deleteItems({picture.id});
        s.addCapturedItem(text(QStringLiteral("meanwhile"), t0 + 2));
        nextClearAttempt();
        clock.advance(HistoryStore::writeRetryLimitSeconds + 1);
        nextClearAttempt();
        EXPECT_EQ(told.size(), 1) << log.lines().join(u'\n').toStdString();
        if (!told.isEmpty()) {
            EXPECT_EQ(told.first().first().toString(), c.reason);
        }
        EXPECT_FALSE(s.isClearing());
        EXPECT_EQ(s.unremovedCount(), 0);
        EXPECT_TRUE(imageFileExists(picture.imageFileName));
        EXPECT_TRUE(imageFileExists(picture.thumbFileName));
        EXPECT_EQ(texts(s.items()), QStringList{"meanwhile"});

        if (!c.refused) {
            ASSERT_EQ(other.exec("COMMIT;"), SQLITE_OK);
        }
        nextRetry();
        EXPECT_EQ(s.unwrittenCount(), 0);
        EXPECT_EQ(storedItemIDs(), (QList<QUuid>{s.items().first().id, picture.id})) << "what the next launch shows";
        EXPECT_EQ(told.size(), 1);
        store.reset();
        execute("DROP TRIGGER IF EXISTS fail_DELETE_items; DELETE FROM items;");
    }
}

// Deleting a pinboard removes its copies like any deletion: while another
// program holds the lock its rows wait in memory and its pictures stay, since
// the rows would bring the pinboard back without them; a deletion the file
// refuses is told and keeps both.
TEST_F(HistoryStoreWritesTest, ADeletedPinboardsPicturesGoOnlyWithItsRows)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "locked, then let go");
        const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
        ClipboardItem picture = image(t0 + 1);
        picture.pinboardID = board.id;
        picture.sortOrder = 1;
        const ClipboardItem history = text(QStringLiteral("history"), t0 + 2);
        seed({picture, history});
        HistoryStore& s = open();
        QSignalSpy told(&s, &HistoryStore::itemsNotDeleted);
        OtherConnection other(file());
        if (refused)
            failOn("DELETE", "pinboards");
        else
            lock(other);

        LogCapture log;
        s.deletePinboard(board.id);
        EXPECT_TRUE(s.pinboards().isEmpty());
        EXPECT_EQ(texts(s.items()), QStringList{"history"});
        nextRetry();
        EXPECT_EQ(stored().pinboards.size(), 1) << "the file still holds it";
        EXPECT_TRUE(imageFileExists(picture.imageFileName)) << "its row still names it";
        EXPECT_TRUE(imageFileExists(picture.thumbFileName));

        if (refused) {
            EXPECT_EQ(told.size(), 1) << log.lines().join(u'\n').toStdString();
            EXPECT_EQ(s.unremovedCount(), 0);
            EXPECT_EQ(storedItemIDs(), (QList<QUuid>{history.id, picture.id})) << "what the next launch shows";
        } else {
            ASSERT_EQ(other.exec("COMMIT;"), SQLITE_OK);
            nextRetry();
            EXPECT_EQ(s.unremovedCount(), 0);
            EXPECT_TRUE(stored().pinboards.isEmpty());
            EXPECT_EQ(storedItemIDs(), QList<QUuid>{history.id});
            EXPECT_FALSE(imageFileExists(picture.imageFileName));
            EXPECT_FALSE(imageFileExists(picture.thumbFileName));
            EXPECT_TRUE(told.isEmpty());
        }
        store.reset();
        execute("DROP TRIGGER IF EXISTS fail_DELETE_pinboards; DELETE FROM items; DELETE FROM pinboards;");
    }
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
