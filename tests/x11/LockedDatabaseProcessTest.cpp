// The real program while another program holds its database's write lock.
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"
#include "x11/ShelfDriving.h"
#include "x11/X11TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using X11TestSupport::rowCount;
using X11TestSupport::waitUntil;

// A copy made while the sqlite3 shell holds the write lock (a backup tool or
// a database browser would) longer than SQLite would wait is kept and reaches
// the file once the lock goes.
TEST(LockedDatabaseProcessTest, ACopyMadeWhileAnotherProgramHoldsTheLockIsWrittenWhenItGoes)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    ASSERT_FALSE(shell.isEmpty()) << "sqlite3 is installed by scripts/install-deps.sh";
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    home.writeSettings("[General]\ndidShowWelcome=true\n");
    KestrovaProcess kestrova(home, server.displayName());
    ASSERT_TRUE(kestrova.waitForLog(QStringLiteral("Running without an update feed")))
        << kestrova.output().toStdString();
    ASSERT_EQ(rowCount(home.databasePath()), 0);

    QProcess holder;
    holder.start(shell, {home.databasePath()});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("BEGIN EXCLUSIVE;\nDELETE FROM items WHERE 0;\n.print locked\n");
    ASSERT_TRUE(waitUntil([&] { return holder.readAllStandardOutput().contains("locked"); }, 5000));

    QProcess copy;
    copy.setProcessEnvironment(home.environment(server.displayName()));
    copy.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    copy.write("copied while the database was locked");
    copy.closeWriteChannel();
    // The write met the lock; SQLite's own wait (3 s) is over too before the
    // lock goes.
    ASSERT_TRUE(kestrova.waitForLog(QStringLiteral("Kestrova HistoryStore: failed to insert item: ")))
        << kestrova.output().toStdString();
    QTest::qWait(3500);
    EXPECT_EQ(rowCount(home.databasePath()), 0);

    holder.write("COMMIT;\n.quit\n");
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(5000));
    EXPECT_TRUE(waitUntil([&] { return rowCount(home.databasePath()) == 1; }, 5000)) << kestrova.output().toStdString();
    EXPECT_EQ(kestrova.process().state(), QProcess::Running);
    copy.kill();
    copy.waitForFinished(1000);
}

// A card deleted in the shelf while the sqlite3 shell holds the write lock
// is gone from the file once the lock goes: the next launch does not bring
// it back.
TEST(LockedDatabaseProcessTest, ACardDeletedWhileAnotherProgramHoldsTheLockLeavesTheFileWhenItGoes)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    ASSERT_FALSE(shell.isEmpty()) << "sqlite3 is installed by scripts/install-deps.sh";
    // The test display, with its window manager: the shelf is driven there.
    const QByteArray display = qgetenv("DISPLAY");
    KestrovaHome home;
    home.writeSettings("[General]\ndidShowWelcome=true\n");
    KestrovaProcess kestrova(home, display);
    ASSERT_TRUE(kestrova.waitForLog(ShelfDriving::started)) << kestrova.output().toStdString();
    QProcess copy;
    copy.setProcessEnvironment(home.environment(display));
    copy.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    copy.write("a copy deleted while the database was locked");
    copy.closeWriteChannel();
    ASSERT_TRUE(waitUntil([&] { return rowCount(home.databasePath()) == 1; }, 5000)) << kestrova.output().toStdString();

    QProcess holder;
    holder.start(shell, {home.databasePath()});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("BEGIN EXCLUSIVE;\nDELETE FROM items WHERE 0;\n.print locked\n");
    ASSERT_TRUE(waitUntil([&] { return holder.readAllStandardOutput().contains("locked"); }, 5000));

    ASSERT_TRUE(ShelfDriving::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    ASSERT_TRUE(waitUntil([] { return !ShelfDriving::visibleShelf().isEmpty(); }, 5000))
        << kestrova.output().toStdString();
    ASSERT_TRUE(ShelfDriving::xdotool({QStringLiteral("key"), QStringLiteral("Delete")}));
    ASSERT_TRUE(kestrova.waitForLog(QStringLiteral("Kestrova HistoryStore: failed to delete items: ")))
        << kestrova.output().toStdString();
    EXPECT_EQ(rowCount(home.databasePath()), 1) << "still locked";

    holder.write("COMMIT;\n.quit\n");
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(5000));
    EXPECT_TRUE(waitUntil([&] { return rowCount(home.databasePath()) == 0; }, 5000)) << kestrova.output().toStdString();
    copy.kill();
    copy.waitForFinished(1000);
}

} // namespace
