#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"
#include "x11/ShelfDriving.h"
#include "x11/TrayDriving.h"
#include "x11/X11TestSupport.h"

#include <gtest/gtest.h>

// The tray icon of the real program, clicked as a user does, modifiers held.
namespace {

using TrayDriving::trayIcon;
using TrayDriving::visibleWindow;
using X11TestSupport::waitUntil;

// The design's Control-click is a Super-click on Linux: it opens the menu;
// Ctrl is the design's Command, so a Ctrl-click toggles the shelf like a
// plain click.
TEST(TrayProcessTest, SuperClickOpensTheMenuACtrlClickTogglesTheShelf)
{
    PrivateXServer server({.xtest = true, .windowManager = true, .tray = true});
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    home.writeSettings("[General]\ndidShowWelcome=true\n");
    KestrovaProcess kestrova(home, server.displayName());
    ASSERT_TRUE(kestrova.waitForLog(ShelfDriving::started)) << kestrova.output().toStdString();

    QString icon;
    ASSERT_TRUE(waitUntil([&] { return !(icon = trayIcon(server)).isEmpty(); }, 10000));
    const auto clickIcon = [&](const QString& modifier) {
        return server.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), icon, QStringLiteral("11"),
                               QStringLiteral("11"), QStringLiteral("keydown"), modifier, QStringLiteral("click"),
                               QStringLiteral("1"), QStringLiteral("keyup"), modifier});
    };
    const QString shelf = QStringLiteral("^Kestrova Shelf$");

    ASSERT_TRUE(clickIcon(QStringLiteral("ctrl")));
    EXPECT_TRUE(waitUntil([&] { return !visibleWindow(server, shelf).isEmpty(); }, 5000))
        << kestrova.output().toStdString();
    EXPECT_FALSE(TrayDriving::menuShown(server)) << "a Ctrl-click opened the menu";
    // Escape hides the shelf, which has the keyboard.
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitUntil([&] { return visibleWindow(server, shelf).isEmpty(); }, 5000));

    ASSERT_TRUE(clickIcon(QStringLiteral("super")));
    EXPECT_TRUE(waitUntil([&] { return TrayDriving::menuShown(server); }, 5000)) << kestrova.output().toStdString();
    EXPECT_TRUE(visibleWindow(server, shelf).isEmpty()) << "a Super-click toggled the shelf";
}

} // namespace
