// The shelf's windows among the desktop's: the real program on a display
// with a window manager, its windows' hints read from the X server as a
// taskbar reads them, the main window and the shelf handing the keyboard to
// each other.
#include "support/AccessibilityBus.h"
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"
#include "x11/ShelfDriving.h"
#include "x11/ShelfProcessFixture.h"
#include "x11/TrayDriving.h"
#include "x11/X11TestSupport.h"

#include <QRegularExpression>
#include <QUrl>
#include <functional>
#include <memory>

namespace {

using TrayDriving::outputOn;
using TrayDriving::visibleWindow;
using X11TestSupport::helper;
using X11TestSupport::RunningProgram;
using X11TestSupport::waitUntil;

using namespace ShelfDriving;

const QString launched = QStringLiteral("[Kestrova] activation policy: regular");
const QString mainWindowName = QStringLiteral("^Kestrova$");
const QString shelfName = QStringLiteral("^Kestrova Shelf$");
const QString cardName = QStringLiteral("^Kestrova Confirmation$");

// What a taskbar or a pager reads of a window: its types, most specific
// first, and its states, by their atoms' names.
struct WindowHints {
    QStringList types;
    QStringList states;

    bool skipsTaskbarAndPager() const
    {
        return states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) &&
               states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"));
    }
};

// Parses xprop's "NAME(ATOM) = A, B" lines.
QStringList atomsOf(const QString& xprop, const QString& property)
{
    const QRegularExpression line(QStringLiteral("^") + property + QStringLiteral("\\(ATOM\\) = (.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(xprop).captured(1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

WindowHints hintsOf(const PrivateXServer& server, const QString& window)
{
    const QString xprop = outputOn(
        server, QStringLiteral("xprop"),
        {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("_NET_WM_STATE")});
    return {atomsOf(xprop, QStringLiteral("_NET_WM_WINDOW_TYPE")), atomsOf(xprop, QStringLiteral("_NET_WM_STATE"))};
}

// The windows the window manager lists for taskbars and pagers.
QStringList managedWindows(const PrivateXServer& server)
{
    const QString list =
        outputOn(server, QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    QStringList windows;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    for (auto it = id.globalMatch(list.section(u'#', 1)); it.hasNext();)
        windows << QString::number(it.next().captured(0).toULong(nullptr, 16));
    return windows;
}

// A taskbar's buttons: the managed windows not asking to be left out, by name.
QStringList taskbarEntries(const PrivateXServer& server)
{
    QStringList names;
    for (const QString& window : managedWindows(server)) {
        if (hintsOf(server, window).states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) continue;
        names << outputOn(server, QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
    }
    return names;
}

// Waits for the one shown window of that name; empty when none showed.
QString shownWindow(const PrivateXServer& server, const QString& name)
{
    QString window;
    waitUntil([&] { return !(window = visibleWindow(server, name)).isEmpty(); }, 10000);
    return window;
}

// Waits until the window manager names that window active.
bool activeWindowBecomes(const PrivateXServer& server, const QString& window)
{
    return waitUntil(
        [&] { return outputOn(server, QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) == window; },
        10000);
}

// A copy made in another program's window, brought in front (Kestrova keeps
// no copy made in its own): the window and the clipboard's owner stay for the
// test. Fatal failures return from here only: call it under
// ASSERT_NO_FATAL_FAILURE.
struct CopyElsewhere {
    std::unique_ptr<RunningProgram> target;
    std::unique_ptr<RunningProgram> owner;

    void make(const PrivateXServer& server, const KestrovaHome& home, KestrovaProcess& kestrova, const QString& text)
    {
        const QProcessEnvironment environment = home.environment(server.displayName());
        target = std::make_unique<RunningProgram>(helper("paste_target"),
                                                  QStringList{QStringLiteral("--read-clipboard")}, environment);
        ASSERT_FALSE(target->waitForLine(QStringLiteral("READY")).isEmpty());
        ASSERT_TRUE(
            server.xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^paste target$"),
                            QStringLiteral("windowactivate"), QStringLiteral("--sync")}));
        owner = std::make_unique<RunningProgram>(
            QStringLiteral("xclip"),
            QStringList{QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
            environment);
        owner->feed(text.toUtf8());
        ASSERT_TRUE(waitUntil([&] { return historyRowsWith(home, text) > 0; }, 10000))
            << "active window "
            << outputOn(server, QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).toStdString() << "\n"
            << (kestrova.output() + QString::fromUtf8(kestrova.process().readAll())).toStdString();
    }
};

// On a server without XTEST a Return in the shelf only copies, and the
// confirmation card says so: all three kinds of window are on screen at once.
TEST(ShelfWindowsProcessTest, TheShelfAndTheCardAreLeftOutOfTheTaskbarAndThePagerTheMainWindowIsNot)
{
    PrivateXServer server({.xtest = false, .windowManager = true, .tray = true, .screen = QSize(1280, 800)});
    ASSERT_TRUE(server.isRunning());
    KestrovaHome home;
    // The first launch opens the main window.
    KestrovaProcess kestrova(home, server.displayName());
    ASSERT_TRUE(kestrova.waitForLog(launched)) << kestrova.output().toStdString();
    const QString mainWindow = shownWindow(server, mainWindowName);
    ASSERT_FALSE(mainWindow.isEmpty());
    ASSERT_TRUE(activeWindowBecomes(server, mainWindow)) << "Welcome comes forward first";

    CopyElsewhere copy;
    ASSERT_NO_FATAL_FAILURE(copy.make(server, home, kestrova, QStringLiteral("copied for the card")));

    // Twice: the window manager forgets a window's state when it is hidden.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        const QString shelf = TrayDriving::openShelfByClick(server);
        ASSERT_FALSE(shelf.isEmpty()) << kestrova.output().toStdString();
        const WindowHints hints = hintsOf(server, shelf);
        EXPECT_TRUE(hints.skipsTaskbarAndPager()) << hints.states.join(u' ').toStdString();
        EXPECT_EQ(hints.types.value(0), QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY"))
            << hints.types.join(u' ').toStdString();
        const QStringList entries = taskbarEntries(server);
        EXPECT_FALSE(entries.contains(QStringLiteral("Kestrova Shelf"))) << entries.join(u',').toStdString();
        EXPECT_TRUE(entries.contains(QStringLiteral("Kestrova"))) << "the main window keeps its entry";
        EXPECT_TRUE(entries.contains(QStringLiteral("paste target")));
        if (opening == 2) break;

        ASSERT_TRUE(server.run(helper("send_key"), {shelf, QStringLiteral("Return")}));
        const QString card = shownWindow(server, cardName);
        ASSERT_FALSE(card.isEmpty()) << kestrova.output().toStdString();
        const WindowHints cardHints = hintsOf(server, card);
        EXPECT_TRUE(cardHints.skipsTaskbarAndPager()) << cardHints.states.join(u' ').toStdString();
        EXPECT_EQ(cardHints.types.value(0), QStringLiteral("_NET_WM_WINDOW_TYPE_NOTIFICATION"))
            << cardHints.types.join(u' ').toStdString();
        ASSERT_TRUE(waitUntil([&] { return visibleWindow(server, shelfName).isEmpty(); }, 5000));
    }

    const WindowHints main = hintsOf(server, mainWindow);
    EXPECT_FALSE(main.states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
        << main.states.join(u' ').toStdString();
    EXPECT_FALSE(main.states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")));
    EXPECT_TRUE(managedWindows(server).contains(mainWindow));
}

// Welcome's "Open the Shelf" orders the main window out; the window manager
// then puts the window that was in front before it forward. The shelf opens
// over that window, stays, and Return pastes there.
TEST(ShelfWindowsProcessTest, WelcomesOpenTheShelfOpensItOverTheWindowThatComesForward)
{
    PrivateXServer server({.xtest = true, .windowManager = true, .tray = false, .screen = QSize(1280, 800)});
    ASSERT_TRUE(server.isRunning());
    AccessibilityBus bus(server);
    ASSERT_TRUE(bus.isRunning());
    KestrovaHome home;
    QProcessEnvironment accessibility;
    bus.addTo(accessibility);
    KestrovaProcess kestrova(home, server.displayName(), accessibility);
    ASSERT_TRUE(kestrova.waitForLog(launched)) << kestrova.output().toStdString();
    const QString mainWindow = shownWindow(server, mainWindowName);
    ASSERT_FALSE(mainWindow.isEmpty());
    ASSERT_TRUE(activeWindowBecomes(server, mainWindow)) << "Welcome comes forward first";

    // Copied in another window, in front; then back to Welcome.
    CopyElsewhere copy;
    ASSERT_NO_FATAL_FAILURE(copy.make(server, home, kestrova, QStringLiteral("pasted from welcome")));
    ASSERT_TRUE(server.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), mainWindow}));

    ASSERT_TRUE(bus.click(QStringLiteral("push button"), QStringLiteral("Open the Shelf"))) << bus.dump().toStdString();
    const auto shelfHasTheKeyboard = [&] {
        const QString shelf = visibleWindow(server, shelfName);
        return !shelf.isEmpty() &&
               outputOn(server, QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) == shelf;
    };
    ASSERT_TRUE(waitUntil(shelfHasTheKeyboard, 10000)) << kestrova.output().toStdString();
    EXPECT_TRUE(visibleWindow(server, mainWindowName).isEmpty()) << "the main window was ordered out";
    ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    const QString paste = copy.target->waitForLine(QStringLiteral("PASTE "), 10000);
    EXPECT_EQ(QUrl::fromPercentEncoding(paste.section(u' ', 2, 2).toLatin1()), QStringLiteral("pasted from welcome"))
        << kestrova.output().toStdString();
    EXPECT_TRUE(copy.target->lines().filter(QStringLiteral("press Return")).isEmpty()) << "the shelf had gone";
    // Pasted into the window the shelf was opened over, which says enough:
    // no card. (The card, had it come, would be on screen by the time its
    // announcement is logged.)
    ASSERT_TRUE(kestrova.waitForLog(QStringLiteral("[Kestrova] announce: Pasted into")))
        << kestrova.output().toStdString();
    EXPECT_TRUE(visibleWindow(server, cardName).isEmpty()) << "the shelf did not know where it was opened";
}

// Settings opened from the shelf is a window of this program like any other:
// it comes forward, and the shelf, above every window, goes as it does for
// any other window that comes forward.
class ShelfSettingsProcessTest : public ShelfProcessFixture {
  protected:
    static QString mainWindow() { return ShelfDriving::xdotoolOutput(shown(mainWindowName)); }
    static QStringList shown(const QString& name)
    {
        return {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name};
    }
    // Settings in front with the keyboard, the shelf gone.
    static bool settingsInFront()
    {
        return waitUntil(
            [] {
                const QString window = mainWindow();
                return !window.isEmpty() && visibleShelf().isEmpty() &&
                       xdotoolOutput({QStringLiteral("getactivewindow")}) == window;
            },
            10000);
    }
};

// The program's windows shown right under the root; its menus among them.
int shownWindowsOfTheProgram()
{
    return int(xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                              QStringLiteral("kestrova")})
                   .split(u'\n', Qt::SkipEmptyParts)
                   .size());
}

TEST_F(ShelfSettingsProcessTest, SettingsOpenedFromTheShelfComesForwardAndTheShelfGoes)
{
    startTarget();
    struct Way {
        const char* name;
        std::function<bool()> openSettings;
    };
    const Way ways[] = {
        {"Ctrl+,", [] { return key(QStringLiteral("ctrl+comma")); }},
        {"the shelf's menu",
         [] {
             // Its button at the header's trailing end, then Settings… below Clear History….
             const QString shelf = visibleShelf();
             const int width = xdotoolOutput({QStringLiteral("getwindowgeometry"), shelf})
                                   .section(QStringLiteral("Geometry: "), 1)
                                   .section(u'x', 0, 0)
                                   .toInt();
             const int before = shownWindowsOfTheProgram();
             return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), shelf,
                             QString::number(width - 30), QStringLiteral("23"), QStringLiteral("click"),
                             QStringLiteral("1")}) &&
                    waitUntil([&] { return shownWindowsOfTheProgram() > before; }, 5000) &&
                    key(QStringLiteral("Down")) && key(QStringLiteral("Down")) && key(QStringLiteral("Return"));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The other window in front, as the window manager reports it: the
        // shelf opens over it.
        ASSERT_TRUE(xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^paste target$"),
                             QStringLiteral("windowactivate"), QStringLiteral("--sync")}));
        ASSERT_TRUE(openShelf()) << kestrova->output().toStdString();
        ASSERT_TRUE(way.openSettings());
        EXPECT_TRUE(settingsInFront()) << "shelf: " << visibleShelf().toStdString() << ", active: "
                                       << xdotoolOutput({QStringLiteral("getactivewindow")}).toStdString()
                                       << ", main window: " << mainWindow().toStdString();
        ASSERT_TRUE(key(QStringLiteral("ctrl+w")));
        ASSERT_TRUE(waitUntil([] { return mainWindow().isEmpty(); }, 5000));
    }
}

} // namespace
