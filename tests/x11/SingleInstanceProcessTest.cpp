#include "App/SingleInstance.h"
#include "support/PrivateXServer.h"
#include "support/SilentConnections.h"
#include "x11/KestrovaProcess.h"
#include "x11/X11TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

// The real program under a flood of silent connections to its reopen socket,
// with a small limit of open files so the flood outnumbers it.
namespace {

using X11TestSupport::waitUntil;

constexpr rlim_t fileLimit = 256;

int openDescriptors(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

TEST(SingleInstanceProcessTest, AFloodOfSilentConnectionsLeavesTheProgramItsDescriptorsItsHotKeyAndItsReopen)
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    home.writeSettings("[General]\ndidShowWelcome=true\n");

    // The program inherits the lowered limit; this process gets its own back.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = std::min(fileLimit, saved.rlim_cur);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    KestrovaProcess kestrova(home, server.displayName());
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(kestrova.waitForLog(QStringLiteral("Running without an update feed")))
        << kestrova.output().toStdString();
    const qint64 pid = kestrova.process().processId();

    SilentConnections flood(SingleInstance::socketPath(home.runtimeDir()));
    const int count = int(fileLimit) + 50;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(flood.open()) << "connection " << i << "\n" << kestrova.output().toStdString();
    const int cap = int(SingleInstance::maxWaitingConnections);
    EXPECT_TRUE(waitUntil([&] { return flood.closedByThePrimary() >= count - cap; }, 20000))
        << flood.closedByThePrimary() << " of " << count << " closed";
    // Most of its files are left to the program (the flood alone would take them all).
    EXPECT_LT(openDescriptors(pid), int(fileLimit) / 2);

    // The hot key still opens the shelf, and a second launch is still answered.
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
    EXPECT_TRUE(server.xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^Kestrova Shelf$")}))
        << kestrova.output().toStdString();
    KestrovaProcess second(home, server.displayName());
    EXPECT_EQ(second.waitForExit(), 0) << second.output().toStdString();
    EXPECT_EQ(kestrova.process().state(), QProcess::Running) << kestrova.output().toStdString();
}

} // namespace
