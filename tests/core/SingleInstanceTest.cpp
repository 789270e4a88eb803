/*
 * Tests SingleInstance, which lets one launch own a local socket in a private folder and has later
 * launches ask it to reopen. Each test gets a fresh folder path under a temporary directory. The
 * primary is served by the test thread's event loop, while askFromAnotherLaunch calls
 * askPrimaryToReopen on a pool thread and keeps the loop spinning until it returns. The cases
 * cover the reopen request, turning away other messages, limits on silent and idle connections,
 * taking over after a primary exits or crashes, refusing folders others can enter, and choosing
 * the default folder.
 */
#include "App/SingleInstance.h"
#include "support/LogCapture.h"
#include "support/SilentConnections.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Launches in one test process: the later one asks from a thread of its own,
// as a second process would, while the main loop serves the primary.
bool askFromAnotherLaunch(const QString& directory, int timeoutMs = 2000)
{
    // The lambda captures by value, so the pool thread works on its own copies. The caller waits
    // up to timeoutMs plus three seconds; a call still unfinished then counts as false, and
    // result() is never reached for it.
    QFuture<bool> answer = QtConcurrent::run([=] { return SingleInstance::askPrimaryToReopen(directory, timeoutMs); });
    (void)QTest::qWaitFor([&] { return answer.isFinished(); }, timeoutMs + 3000);
    return answer.isFinished() && answer.result();
}

// Counts the entries of /proc/self/fd, that is, the descriptors this process has open.
int openDescriptors()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The run folder is only named, not created, so each test decides whether it exists and
        // with which permissions.
        directory = root.filePath(QStringLiteral("run"));
    }
    QTemporaryDir root;
    QString directory;
};

TEST_F(SingleInstanceTest, LaterLaunchAsksThePrimaryToReopen)
{
    SingleInstance primary(directory);
    QSignalSpy reopened(&primary, &SingleInstance::reopenRequested);
    ASSERT_TRUE(primary.tryBecomePrimary());

    SingleInstance later(directory);
    // The primary is still alive, so the second instance must not take over.
    EXPECT_FALSE(later.tryBecomePrimary());
    EXPECT_TRUE(askFromAnotherLaunch(directory));
    EXPECT_EQ(reopened.size(), 1);

    // Anything but the request is turned away and changes nothing.
    QLocalSocket stranger;
    // Sends a line that is not the reopen request. The primary has to close the connection without
    // emitting reopenRequested, and still answer the real request that follows.
    stranger.connectToServer(SingleInstance::socketPath(directory));
    ASSERT_TRUE(stranger.waitForConnected(2000));
    stranger.write("quit\n");
    stranger.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stranger.state() == QLocalSocket::UnconnectedState; }, 2000));
    EXPECT_TRUE(askFromAnotherLaunch(directory));
    EXPECT_EQ(reopened.size(), 2);

    // The folder and its files are the user's alone, and named for the user.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(directory).constData(), &info), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(SingleInstance::socketPath(directory).endsWith(QStringLiteral("-%1.socket").arg(::getuid())));
}

TEST_F(SingleInstanceTest, AFloodOfSilentConnectionsHoldsFewDescriptorsAndALaterLaunchIsStillAnswered)
{
    SingleInstance primary(directory);
    QSignalSpy reopened(&primary, &SingleInstance::reopenRequested);
    ASSERT_TRUE(primary.tryBecomePrimary());
    // Baseline count, taken before the flood opens its own client descriptors.
    const int before = openDescriptors();

    // Many times the cap, each kept open and saying nothing.
    SilentConnections flood(SingleInstance::socketPath(directory));
    const int cap = int(SingleInstance::maxWaitingConnections);
    for (int i = 0; i < 25 * cap; ++i)
        ASSERT_TRUE(flood.open()) << "connection " << i;
    // Waits until the primary has closed all but at most cap of the connections.
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.closedByThePrimary() >= flood.size() - cap; }, 10000))
        << flood.closedByThePrimary() << " of " << flood.size() << " closed";
    // The primary's side holds at most the cap of them (the rest is the flood's own ends).
    EXPECT_LE(openDescriptors() - before - flood.size(), cap);

    EXPECT_TRUE(askFromAnotherLaunch(directory));
    EXPECT_EQ(reopened.size(), 1);
}

TEST_F(SingleInstanceTest, AConnectionWithoutAWholeRequestIsClosedAfterTheIdleTime)
{
    SingleInstance primary(directory);
    QSignalSpy reopened(&primary, &SingleInstance::reopenRequested);
    // A short idle time keeps the test quick; it must be set before tryBecomePrimary.
    primary.setIdleTimeout(std::chrono::milliseconds(100));
    ASSERT_TRUE(primary.tryBecomePrimary());

    SilentConnections silent(SingleInstance::socketPath(directory));
    ASSERT_TRUE(silent.open());
    // The second connection sends only part of a request, which must time out just like a silent
    // one.
    ASSERT_TRUE(silent.open() && silent.say("reop"));
    // Both connections are closed and no reopen is signalled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.closedByThePrimary() == 2; }, 10000));
    EXPECT_EQ(reopened.size(), 0);
    EXPECT_TRUE(askFromAnotherLaunch(directory));
    EXPECT_EQ(reopened.size(), 1);
}

TEST_F(SingleInstanceTest, NextLaunchTakesOverOnceThePrimaryIsGone)
{
    {
        // The primary is destroyed at the end of this scope, before anyone asks.
        SingleInstance primary(directory);
        ASSERT_TRUE(primary.tryBecomePrimary());
    }
    // Nobody answers any more, so the short timeout is enough.
    EXPECT_FALSE(askFromAnotherLaunch(directory, 200));
    SingleInstance next(directory);
    EXPECT_TRUE(next.tryBecomePrimary());
}

TEST_F(SingleInstanceTest, LeftoversOfACrashedPrimaryDoNotBlockTheNextLaunch)
{
    // A crash leaves the lock file (its lock died with the process) and a socket nobody listens on.
    ASSERT_TRUE(QDir().mkdir(directory));
    ASSERT_TRUE(QFile(directory).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile lockFile(SingleInstance::lockPath(directory));
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.close();
    const int deadSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(SingleInstance::socketPath(directory));
    ASSERT_LT(std::size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // bind creates the socket file; with no listen call, connecting to it is refused.
    ASSERT_EQ(::bind(deadSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(deadSocket);
    EXPECT_FALSE(askFromAnotherLaunch(directory, 200));

    SingleInstance next(directory);
    QSignalSpy reopened(&next, &SingleInstance::reopenRequested);
    // The new launch takes over despite both leftover files and then answers requests.
    ASSERT_TRUE(next.tryBecomePrimary());
    EXPECT_TRUE(askFromAnotherLaunch(directory));
    EXPECT_EQ(reopened.size(), 1);
}

TEST_F(SingleInstanceTest, FolderOthersCanEnterIsNeverUsed)
{
    // A folder that others can write to, with another server already listening at the socket path.
    ASSERT_TRUE(QDir().mkdir(directory));
    ASSERT_TRUE(QFile(directory).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    // Someone else listens where the primary would.
    QLocalServer impostor;
    ASSERT_TRUE(impostor.listen(SingleInstance::socketPath(directory)));
    QSignalSpy contacted(&impostor, &QLocalServer::newConnection);

    LogCapture log;
    SingleInstance instance(directory);
    // The launch goes on alone rather than trust a socket someone else could have put there.
    EXPECT_TRUE(instance.tryBecomePrimary());
    // No lock file is created in a folder that is not private.
    EXPECT_FALSE(QFile::exists(SingleInstance::lockPath(directory)));
    EXPECT_FALSE(askFromAnotherLaunch(directory, 200));
    // The impostor was never contacted, neither by tryBecomePrimary nor by the later ask.
    EXPECT_EQ(contacted.size(), 0);
    // Exactly one line is logged, naming the folder that was rejected.
    EXPECT_EQ(log.lines(), QStringList({QStringLiteral("[Kestrova] not checking for another running instance: ") +
                                        directory + QStringLiteral(" is not a private folder")}));
}

TEST_F(SingleInstanceTest, DefaultFolderIsThePrivateRuntimeFolder)
{
    // Saved so the variable can be restored, or unset again, at the end.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir().mkdir(directory));
    // The fallback is a per-user folder under the temporary directory, named with the user's uid.
    const QString fallback = QDir::tempPath() + QStringLiteral("/kestrova-%1").arg(::getuid());

    ASSERT_TRUE(QFile(directory).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(directory));
    EXPECT_EQ(SingleInstance::defaultDirectory(), directory);

    // Once the group can read and enter the runtime folder, it is no longer used.
    ASSERT_TRUE(QFile(directory).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup));
    EXPECT_EQ(SingleInstance::defaultDirectory(), fallback);
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::defaultDirectory(), fallback);

    // A null saved value means the variable was unset before the test.
    if (saved.isNull()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        qputenv("XDG_RUNTIME_DIR", saved);
    }
}

} // namespace
