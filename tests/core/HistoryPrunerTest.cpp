// The pruner's connection beside the program's own, on a real file, with
// other connections and another process reading it.
#include "Core/Store/HistoryPruner.h"
#include "Core/Models/UuidText.h"
#include "Core/Store/Database.h"
#include "support/PosixLocks.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

ClipboardItem textItem(int number)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::text;
    item.plainText = QStringLiteral("row %1 ").arg(number) + QString(200, u'x');
    item.createdAt = 1'700'000'000.0 + number;
    return item;
}

QList<HistoryPruner::Row> rowsOf(const QList<ClipboardItem>& items)
{
    QList<HistoryPruner::Row> rows;
    for (const ClipboardItem& item : items)
        rows.append({item.id, item.imageFileName, item.thumbFileName});
    return rows;
}

class HistoryPrunerTest : public ::testing::Test {
  protected:
    QTemporaryDir temp;
    fs::path dir() const { return fs::path(temp.path().toStdString()) / "store"; }
    fs::path file() const { return dir() / Database::fileName; }
    QString imagesDir() const { return temp.path() + QStringLiteral("/Images"); }

    // `count` history rows, oldest first.
    QList<ClipboardItem> seed(Database& db, int count)
    {
        QList<ClipboardItem> items;
        sqlite3_exec(db.handle(), "BEGIN;", nullptr, nullptr, nullptr);
        for (int i = 0; i < count; ++i) {
            items.append(textItem(i));
            db.insert(items.last());
        }
        sqlite3_exec(db.handle(), "COMMIT;", nullptr, nullptr, nullptr);
        return items;
    }
};

// SQLite keeps POSIX locks on the database and its shared-memory file while
// the connection is open (the latter for as long as it is mapped). A close()
// of any descriptor of those files drops all of the process's locks on them,
// and another process may then take the shared memory for abandoned and
// truncate it under the mapping: the next access is a SIGBUS.
TEST_F(HistoryPrunerTest, ThePrunersConnectionLeavesTheLocksOfTheProgramsConnection)
{
    Database db(dir());
    seed(db, 10);
    db.loadAll(); // a read: the shared memory is mapped
    const fs::path shm = file().string() + "-shm";
    const int held = posixLocksHeldOn(shm);
    ASSERT_GT(held, 0) << "no lock to lose: the test shows nothing";

    {
        // What the pruner opens for each run.
        Database second(dir());
        EXPECT_EQ(posixLocksHeldOn(shm), held) << "opening a second connection";
    }
    EXPECT_EQ(posixLocksHeldOn(shm), held) << "closing the second connection";

    HistoryPruner pruner(dir(), imagesDir());
    pruner.prune(rowsOf(db.loadAll().items.mid(0, 3)));
    pruner.waitForDone();
    EXPECT_EQ(posixLocksHeldOn(shm), held) << "after a prune";
    EXPECT_EQ(db.loadAll().items.size(), 7);
}

// The program's case, end to end on the file: a large prune on the pruner's
// thread while another program (here the sqlite3 shell, read-only) counts the
// rows over and over. This process must live through it and the file must
// come out whole.
TEST_F(HistoryPrunerTest, APruneWithAnotherProgramReadingTheFileCompletes)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    ASSERT_FALSE(shell.isEmpty()) << "sqlite3 is installed by scripts/install-deps.sh";
    Database db(dir());
    const QList<ClipboardItem> items = seed(db, 6000);
    db.loadAll();

    // A read every few milliseconds, each from a new connection (the way a
    // backup tool or a database browser comes and goes).
    const QString path = QString::fromStdString(file().string());
    QProcess reader;
    reader.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("while :; do \"$0\" -readonly \"$1\" 'SELECT count(*) FROM items;' >/dev/null 2>&1; "
                                 "sleep 0.002; done"),
                  shell, path});
    ASSERT_TRUE(reader.waitForStarted());

    HistoryPruner pruner(dir(), imagesDir());
    // Separate runs: each opens and closes the pruner's connection.
    for (int run = 0; run < 10; ++run) {
        pruner.prune(rowsOf(items.mid(run * 500, 500)));
        pruner.waitForDone();
        // The program's connection keeps writing meanwhile.
        db.insert(textItem(10'000 + run));
    }
    reader.kill();
    reader.waitForFinished();

    EXPECT_EQ(db.loadAll().items.size(), 1000 + 10);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), "PRAGMA integrity_check;", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
}

} // namespace
