#include "support/PrivateXServer.h"
#include "support/StatusNotifierHost.h"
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

// The design's Control-click is a Super-click on Linux: it opens the menu,
// as a right click does; Ctrl is the design's Command, so a Ctrl-click
// toggles the shelf like a plain click.
TEST(TrayProcessTest, SuperClickAndRightClickOpenTheMenuACtrlClickTogglesTheShelf)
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
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitUntil([&] { return !TrayDriving::menuShown(server); }, 5000));

    ASSERT_TRUE(server.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), icon, QStringLiteral("11"),
                                QStringLiteral("11"), QStringLiteral("click"), QStringLiteral("3")}));
    EXPECT_TRUE(waitUntil([&] { return TrayDriving::menuShown(server); }, 5000)) << kestrova.output().toStdString();
    EXPECT_TRUE(visibleWindow(server, shelf).isEmpty()) << "a right click toggled the shelf";
}

// xfce4-panel, Plasma and GNOME's AppIndicator host the icon over D-Bus: the
// panel draws the menu the program exports, and a right click reaches the
// program in no other way. Opened as a panel opens it, the menu holds the
// program's entries, "Open Shelf" with the shortcut recorded in Settings;
// choosing an entry and a left click on the icon reach the program.
TEST(TrayProcessTest, AStatusNotifierHostShowsTheProgramsMenuAndALeftClickTogglesTheShelf)
{
    PrivateXServer server({.xtest = true, .windowManager = true});
    ASSERT_TRUE(server.isRunning());
    StatusNotifierHost host;
    ASSERT_TRUE(host.isRunning()) << "dbus-daemon is needed";
    KestrovaHome home;
    // Ctrl+Alt+K recorded in place of the default Ctrl+Alt+V.
    home.writeSettings("[General]\ndidShowWelcome=true\nkestrova.hotkeyKeyCode=40\nkestrova.hotkeyModifiers=2304\n");
    QProcessEnvironment onTheHostsBus;
    host.addTo(onTheHostsBus);
    KestrovaProcess kestrova(home, server.displayName(), onTheHostsBus);
    ASSERT_TRUE(kestrova.waitForLog(ShelfDriving::started)) << kestrova.output().toStdString();
    ASSERT_TRUE(host.waitForItem()) << kestrova.output().toStdString();

    // Without an exported menu the panel shows its own on a right click.
    EXPECT_NE(host.menuPath(), QStringLiteral("/NO_DBUSMENU"));
    const std::optional<QList<StatusNotifierHost::MenuEntry>> entries = host.openMenu();
    ASSERT_TRUE(entries.has_value()) << "the item exports no menu";
    QStringList shown;
    int openShelf = -1;
    for (const StatusNotifierHost::MenuEntry& entry : *entries) {
        if (!entry.visible) continue;
        if (entry.label == QStringLiteral("Open Shelf")) openShelf = entry.id;
        shown << (entry.separator            ? QStringLiteral("-")
                  : entry.shortcut.isEmpty() ? entry.label
                                             : entry.label + QStringLiteral(" [") + entry.shortcut + u']');
    }
    EXPECT_EQ(shown, (QStringList{"Open Kestrova", "Open Shelf [Control+Alt+K]", "Pause Clipboard History",
                                  "Settings… [Control+,]", "Check for Updates…", "-", "Quit Kestrova [Control+Q]"}));

    const QString shelf = QStringLiteral("^Kestrova Shelf$");
    ASSERT_NE(openShelf, -1);
    ASSERT_TRUE(host.choose(openShelf));
    EXPECT_TRUE(waitUntil([&] { return !visibleWindow(server, shelf).isEmpty(); }, 5000))
        << kestrova.output().toStdString();
    ASSERT_TRUE(host.activate());
    EXPECT_TRUE(waitUntil([&] { return visibleWindow(server, shelf).isEmpty(); }, 5000)) << "a left click hides it";
    ASSERT_TRUE(host.activate());
    EXPECT_TRUE(waitUntil([&] { return !visibleWindow(server, shelf).isEmpty(); }, 5000)) << "and shows it again";
}

} // namespace
