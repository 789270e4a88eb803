// The frontmost application and its activation under a real window manager.
#include "Platform/X11/X11Workspace.h"
#include "X11TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace X11TestSupport;

namespace {

// Fixture giving each test a fresh X11Workspace whose desktop entries come only from a temporary
// directory, so application names resolve from the two entries written in SetUp and not from
// anything installed on the machine.
class X11WorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The Fancy entry carries StartupWMClass=FancyClass, so a window of class FancyClass is
        // expected to map to the file id org.example.Fancy; the Gtk entry has no class key and can
        // only be matched by its file name.
        writeEntry(QStringLiteral("org.example.Fancy.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Fancy Editor\nStartupWMClass=FancyClass\n");
        writeEntry(QStringLiteral("org.example.Gtk.desktop"), "[Desktop Entry]\nType=Application\nName=Gtk App\n");
        // The workspace owns the DesktopEntries and is built after both files are written and
        // closed, so whatever it reads from the directory already includes them.
        workspace = std::make_unique<X11Workspace>(
            std::make_unique<DesktopEntries>(QStringList{m_dir.path()}, QStringLiteral("en")));
    }

    // An ASSERT failure here returns only from this helper, not from SetUp; the QFile closes and
    // flushes when it goes out of scope at the end.
    void writeEntry(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Starts a window and waits until the window manager reports it active.
    std::unique_ptr<RunningProgram> startWindow(const QStringList& arguments, quint64* window)
    {
        auto program = std::make_unique<RunningProgram>(helper("paste_target"), arguments);
        const QString ready = program->waitForLine(QStringLiteral("READY"));
        *window = ready.section(u' ', 1, 1).toULongLong();
        EXPECT_NE(*window, 0u);
        // Waiting until the frontmost window is this one keeps later reads from racing the window
        // manager's focus change; the failure is non-fatal and names the arguments of the start
        // that failed.
        EXPECT_TRUE(waitUntil([&] {
            const std::optional<RunningApplication> front = workspace->frontmostApplication();
            return front && front->window == *window;
        })) << arguments.join(u' ').toStdString();
        // Callers keep the returned object in a local for as long as its window is needed.
        return program;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<X11Workspace> workspace;
};

} // namespace

// The cases cover a WM class matched through StartupWMClass, a GTK application id matching a
// desktop file name, a KDE desktop hint with no entry where the name falls back to "PasteTarget",
// and a bare class with no entry, where id and name are both the class.
TEST_F(X11WorkspaceTest, FrontmostApplicationIsNamedFromItsWindow)
{
    struct Case {
        QStringList arguments;
        QString id;
        QString name;
    };
    const Case cases[] = {
        {{QStringLiteral("--class"), QStringLiteral("FancyClass")},
         QStringLiteral("org.example.Fancy"),
         QStringLiteral("Fancy Editor")},
        {{QStringLiteral("--gtk-id"), QStringLiteral("org.example.Gtk")},
         QStringLiteral("org.example.Gtk"),
         QStringLiteral("Gtk App")},
        {{QStringLiteral("--kde-desktop"), QStringLiteral("org.kde.unknown")},
         QStringLiteral("org.kde.unknown"),
         QStringLiteral("PasteTarget")},
        {{QStringLiteral("--class"), QStringLiteral("Plain")}, QStringLiteral("Plain"), QStringLiteral("Plain")},
    };
    for (const Case& c : cases) {
        quint64 window = 0;
        auto program = startWindow(c.arguments, &window);
        const std::optional<RunningApplication> front = workspace->frontmostApplication();
        ASSERT_TRUE(front);
        EXPECT_EQ(front->bundleIdentifier, c.id);
        EXPECT_EQ(front->localizedName, c.name);
        // The pid must equal the helper's own, so the workspace is expected to find the process
        // that owns the window.
        EXPECT_EQ(front->processIdentifier, program->processId());
    }
    // applicationInfo looks entries up by id: org.example.Fancy has one, while "Plain" has none
    // and yields nothing even though it was just frontmost.
    ASSERT_TRUE(workspace->applicationInfo(QStringLiteral("org.example.Fancy")));
    EXPECT_EQ(workspace->applicationInfo(QStringLiteral("org.example.Fancy"))->name, QStringLiteral("Fancy Editor"));
    EXPECT_FALSE(workspace->applicationInfo(QStringLiteral("Plain")));
}

// The test process's own window is expected under the fixed id local.kestrova with the name
// Kestrova and the pid from currentProcessIdentifier, without any desktop entry.
TEST_F(X11WorkspaceTest, OwnWindowIsKestrova)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("own"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<RunningApplication> front = workspace->frontmostApplication();
        return front && front->bundleIdentifier == QStringLiteral("local.kestrova");
    }));
    // Read again after the wait, since the lambda's result is not kept.
    const RunningApplication front = *workspace->frontmostApplication();
    EXPECT_EQ(front.localizedName, QStringLiteral("Kestrova"));
    EXPECT_EQ(front.processIdentifier, workspace->currentProcessIdentifier());
}

TEST_F(X11WorkspaceTest, ActivationBringsAnApplicationForward)
{
    // First is captured while it is frontmost; starting Second takes the focus, so
    // isActive(firstApp) must be false before activate is tried.
    quint64 firstWindow = 0, secondWindow = 0;
    auto first = startWindow({QStringLiteral("--class"), QStringLiteral("First")}, &firstWindow);
    const RunningApplication firstApp = *workspace->frontmostApplication();
    auto second = startWindow({QStringLiteral("--class"), QStringLiteral("Second")}, &secondWindow);
    EXPECT_FALSE(workspace->isActive(firstApp));

    ASSERT_TRUE(workspace->activate(firstApp));
    // Activation goes through the window manager, so only the eventual state is awaited; the
    // bundle id is then the bare class "First".
    EXPECT_TRUE(waitUntil([&] { return workspace->isActive(firstApp); }));
    EXPECT_EQ(workspace->frontmostApplication()->bundleIdentifier, QStringLiteral("First"));
}

TEST_F(X11WorkspaceTest, TerminationIsJudgedByProcessOrWindow)
{
    quint64 window = 0;
    auto withPid = startWindow({QStringLiteral("--class"), QStringLiteral("WithPid")}, &window);
    const RunningApplication app = *workspace->frontmostApplication();
    // The --no-pid helper gives a window with no pid, reported as processIdentifier 0; `window` is
    // reused, so only the latest id is kept.
    auto withoutPid = startWindow({QStringLiteral("--no-pid")}, &window);
    const RunningApplication anonymous = *workspace->frontmostApplication();
    EXPECT_EQ(anonymous.processIdentifier, 0);

    EXPECT_FALSE(workspace->isTerminated(app));
    EXPECT_FALSE(workspace->isTerminated(anonymous));
    // A process that lives on without its window has nothing left to paste into.
    auto windowGoes = startWindow({QStringLiteral("--class"), QStringLiteral("WindowGoes")}, &window);
    const RunningApplication windowless = *workspace->frontmostApplication();
    EXPECT_FALSE(workspace->isTerminated(windowless));
    // xdotool closes the window from outside while the helper process keeps running, as checked
    // two lines below.
    ASSERT_EQ(run(QStringLiteral("xdotool"), {QStringLiteral("windowclose"), QString::number(window)}).exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return workspace->isTerminated(windowless); }));
    EXPECT_TRUE(windowGoes->isRunning());
    withPid->stop();
    withoutPid->stop();
    // app has a pid, so it is judged right after stop without waiting, while anonymous can only be
    // judged by its window vanishing and is awaited.
    EXPECT_TRUE(workspace->isTerminated(app));
    EXPECT_TRUE(waitUntil([&] { return workspace->isTerminated(anonymous); }));
    // The anonymous application's window is gone and it has no pid, so activate must report
    // failure; openSystemSettings is expected to return false for this URL here.
    EXPECT_FALSE(workspace->activate(anonymous)); // nothing left to activate
    EXPECT_FALSE(workspace->openSystemSettings(QUrl(QStringLiteral("settings://accessibility"))));

    // Exited but not yet reaped by its parent: kill(0) still answers, yet
    // nothing runs there any more.
    const pid_t child = ::fork();
    // The child leaves at once with _exit, skipping atexit handlers and the parent's test state.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    siginfo_t info{};
    // WNOWAIT observes the exit but keeps the child a zombie, so its pid stays taken and kill(pid,
    // 0) still succeeds; isTerminated must look past that check.
    ASSERT_EQ(::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0); // leaves it unreaped
    ASSERT_EQ(::kill(child, 0), 0);
    // The pid is the first field and the window is 0, so only the process can decide.
    EXPECT_TRUE(workspace->isTerminated(RunningApplication{child, std::nullopt, std::nullopt, 0}));
    ::waitpid(child, nullptr, 0);
    // The test's own pid is a live process with a zero window, which must not count as terminated:
    // a missing window alone is not enough.
    EXPECT_FALSE(workspace->isTerminated(RunningApplication{::getpid(), std::nullopt, std::nullopt, 0}));
}

// Two identical frameless tool windows are compared, one passed to keepInPlace before it is shown,
// by reading the _NET_WM_ALLOWED_ACTIONS the window manager published.
TEST_F(X11WorkspaceTest, AWindowKeptInPlaceCannotBeMovedResizedOrMaximisedButCanBeClosed)
{
    XcbClient x;
    const auto allowedActions = [&](xcb_window_t window) {
        QByteArrayList names;
        // The property is a list of 32-bit atoms: size/4 entries are copied out of the bytes and
        // turned into names, and a missing property gives an empty list.
        const std::optional<QByteArray> atoms = x.property(window, x.atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM);
        if (!atoms) return names;
        QList<xcb_atom_t> list(atoms->size() / 4);
        std::memcpy(list.data(), atoms->constData(), size_t(list.size()) * 4);
        return x.atomNames(list);
    };
    QWidget free(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    QWidget kept(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    // winId() creates the native window, so its id is valid before the first show.
    workspace->keepInPlace(quint64(kept.winId()));
    for (QWidget* window : {&free, &kept}) {
        window->resize(300, 100);
        window->show();
    }
    const auto keptWindow = xcb_window_t(kept.winId()), freeWindow = xcb_window_t(free.winId());
    // Both lists are awaited because the window manager sets them only after the windows are
    // mapped.
    ASSERT_TRUE(
        waitUntil([&] { return !allowedActions(keptWindow).isEmpty() && !allowedActions(freeWindow).isEmpty(); }));
    // The window manager offers a frameless window everything by default.
    EXPECT_TRUE(allowedActions(freeWindow).contains("_NET_WM_ACTION_MOVE"));

    const QByteArrayList actions = allowedActions(keptWindow);
    for (const char* refused : {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(actions.contains(refused)) << refused;
    // Close stays allowed, so the kept window can still be dismissed.
    EXPECT_TRUE(actions.contains("_NET_WM_ACTION_CLOSE"));
}

// What taskbars and pagers read: a panel asks to be left out of both and
// names its type first, on every show and whatever its flags become.
TEST_F(X11WorkspaceTest, APanelIsLeftOutOfTheTaskbarAndThePagerAndKeepsItsType)
{
    XcbClient x;
    // Same 32-bit atom decoding as above; an absent property yields an empty list.
    const auto atoms = [&](xcb_window_t window, const char* property) {
        const std::optional<QByteArray> value = x.property(window, x.atom(property), XCB_ATOM_ATOM);
        QList<xcb_atom_t> list(value ? value->size() / 4 : 0);
        if (value) std::memcpy(list.data(), value->constData(), size_t(list.size()) * 4);
        return x.atomNames(list);
    };
    const auto leftOut = [&](xcb_window_t window) {
        const QByteArrayList states = atoms(window, "_NET_WM_STATE");
        return states.contains("_NET_WM_STATE_SKIP_TASKBAR") && states.contains("_NET_WM_STATE_SKIP_PAGER");
    };
    // value(0) gives an empty QByteArray when no type is set, so the comparison fails rather than
    // reading past the list.
    const auto firstType = [&](xcb_window_t window) { return atoms(window, "_NET_WM_WINDOW_TYPE").value(0); };
    const auto managed = [&](xcb_window_t window) {
        // _NET_CLIENT_LIST on the root holds the managed ids as 32-bit values; each 4-byte slot is
        // compared with the id in native byte order.
        const std::optional<QByteArray> list = x.property(x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        if (!list) return false;
        for (qsizetype i = 0; i + 4 <= list->size(); i += 4)
            if (std::memcmp(list->constData() + i, &window, 4) == 0) return true;
        return false;
    };
    // Once the server has handled what Qt sent so far.
    const auto qtSync = [] {
        xcb_connection_t* qt = XcbClient::qtConnection();
        // GetInputFocus serves only as a round trip; its reply is discarded and freed.
        std::free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
    };

    struct Case {
        const char* name;
        PanelRole role;
        Qt::WindowFlags flags;
        QByteArray type;
    };
    const Qt::WindowFlags panel = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // The notification case adds focus, bypass and input-transparency flags, yet still expects the
    // notification type and both skip states.
    const Case cases[] = {
        {"the shelf", PanelRole::shelf, panel, "_NET_WM_WINDOW_TYPE_UTILITY"},
        {"the card", PanelRole::notification,
         panel | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput,
         "_NET_WM_WINDOW_TYPE_NOTIFICATION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window(nullptr, c.flags);
        window.resize(300, 100);
        const auto id = xcb_window_t(window.winId());
        // Two rounds per case check that the marking also holds on a second show, after the window
        // manager has released the window.
        for (int show = 1; show <= 2; ++show) {
            SCOPED_TRACE(show);
            // Marked before each show, while the window is unmapped.
            workspace->markAsPanel(id, c.role);
            window.show();
            EXPECT_TRUE(waitUntil([&] { return leftOut(id); })) << atoms(id, "_NET_WM_STATE").join(' ').toStdString();
            EXPECT_EQ(firstType(id), c.type);
            // Qt writes the type again when the flags change.
            window.windowHandle()->setFlag(Qt::WindowTransparentForInput,
                                           !window.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
            // The flag is flipped each round so Qt sees a real change and rewrites the type.
            qtSync();
            EXPECT_EQ(firstType(id), c.type);
            // Shown again only once the window manager has let it go, as
            // the shelf is (the slide-down lasts longer): it clears the
            // state of a window it lets go.
            window.hide();
            qtSync();
            // The next round must start from a window no longer in _NET_CLIENT_LIST.
            EXPECT_TRUE(waitUntil([&] { return !managed(id); }));
        }
    }

    // A window already on screen: the window manager is asked.
    QWidget shown(nullptr, panel);
    shown.resize(300, 100);
    shown.show();
    const auto id = xcb_window_t(shown.winId());
    // Any _NET_WM_STATE shows the window manager has taken the window; leftOut is then asserted
    // false so the later wait proves the effect of markAsPanel, not a leftover.
    ASSERT_TRUE(waitUntil([&] { return !atoms(id, "_NET_WM_STATE").isEmpty(); }));
    ASSERT_FALSE(leftOut(id));
    workspace->markAsPanel(id, PanelRole::shelf);
    EXPECT_TRUE(waitUntil([&] { return leftOut(id); })) << atoms(id, "_NET_WM_STATE").join(' ').toStdString();
}

// The workspace must not trust _NET_ACTIVE_WINDOW alone: a hidden own window, or a property
// disagreeing with where the focus is, must not make Kestrova frontmost.
TEST_F(X11WorkspaceTest, KestrovaIsFrontmostOnlyWhileItsWindowIsShownAndActive)
{
    const auto kestrovaFront = [&] {
        const std::optional<RunningApplication> front = workspace->frontmostApplication();
        return front && front->bundleIdentifier == QStringLiteral("local.kestrova");
    };
    XcbClient x;
    const auto nameActive = [&](xcb_window_t window) {
        // Replaces the root's _NET_ACTIVE_WINDOW with one 32-bit window id over a separate
        // connection and syncs, so the value is on the server before the workspace reads it.
        xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, x.root(), x.atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        x.sync();
    };

    QWidget shelf;
    shelf.show();
    shelf.activateWindow();
    ASSERT_TRUE(waitUntil(kestrovaFront));
    const auto own = xcb_window_t(shelf.winId());

    // Hidden with no other window to take over: the window manager may go
    // on naming it, and a copy made now is no copy from Kestrova.
    shelf.hide();
    // A condition that never holds turns waitUntil into a plain pause for the window manager to
    // react to the hide.
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(kestrovaFront());
    // Nor is the window manager's own focus window an application to paste
    // into: nothing is in front.
    const std::optional<RunningApplication> none = workspace->frontmostApplication();
    EXPECT_FALSE(none) << "window " << (none ? none->window : 0);
    // A stale property naming the hidden window.
    nameActive(own);
    EXPECT_FALSE(kestrovaFront());

    // Shown, but another window has the focus while the property still
    // names Kestrova's: the other window is in front.
    shelf.show();
    shelf.activateWindow();
    ASSERT_TRUE(waitUntil(kestrovaFront));
    quint64 other = 0;
    auto program = startWindow({QStringLiteral("--class"), QStringLiteral("Other")}, &other);
    // startWindow has already waited until Other is frontmost; only then is the property
    // overwritten to name Kestrova's window.
    nameActive(own);
    const std::optional<RunningApplication> front = workspace->frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleIdentifier, QStringLiteral("Other"));
}
