#include "Core/Settings/AppSettings.h"
#include "Core/Store/Database.h"
#include "Core/Store/HistoryStore.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "Platform/WorkspaceNotificationCenter.h"
#include "Platform/X11/X11ActivationObserver.h"
#include "Platform/X11/X11Workspace.h"
#include "UI/Shelf/Panel/KestrovaPanel.h"
#include "UI/Shelf/Panel/PanelController.h"
#include "x11/X11TestSupport.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using X11TestSupport::helper;
using X11TestSupport::RunningProgram;

// What the X server says about a window: its map state and, when mapped,
// its place on the screen.
struct ServerWindow {
    bool viewable = false;
    QRect geometry;
};

// Waits in a running event loop, as the program does: a loop that only
// polls hands timers to the dispatcher's idle queue, which slows the slide
// timer down many times over. Generous: the window manager of a loaded
// machine can take seconds to answer.
bool waitInEventLoop(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(5);
    if (condition()) return true;
    loop.exec();
    return condition();
}

ServerWindow serverWindow(WId window)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    xwininfo.waitForFinished(5000);
    const QString out = QString::fromUtf8(xwininfo.readAllStandardOutput());
    auto number = [&](const char* label) {
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return pattern.match(out).captured(1).toInt();
    };
    return {out.contains(QStringLiteral("Map State: IsViewable")),
            QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"))};
}

// The real panel on the test display with openbox: another application is
// in front, the hot key's show slides the shelf up onto the bottom of the
// screen, and activating that application again slides it away.
TEST(PanelControllerX11Test, ShelfSlidesUpAlongTheScreenBottomAndAnotherApplicationsActivationHidesIt)
{
    QTemporaryDir root;
    Database database(std::filesystem::path(root.path().toStdString()) / "db");
    MemoryUserDefaults defaults;
    AppSettings settings(defaults, nullptr, BuildInfo{});
    HistoryStore store(database, settings, root.path() + QStringLiteral("/Images"));
    // Openbox leaves the active window property naming a window that is gone,
    // and the server hands the same id to the next client: the target of an
    // earlier test on this display would make this one's activation no change.
    QProcess::execute(QStringLiteral("xprop"),
                      {QStringLiteral("-root"), QStringLiteral("-remove"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    X11Workspace workspace;
    WorkspaceNotificationCenter notifications;
    X11ActivationObserver observer(workspace, notifications);
    ASSERT_TRUE(observer.isWatching());

    QList<quint64> activated;
    QObject::connect(&notifications, &WorkspaceNotificationCenter::didActivateApplication,
                     [&](const RunningApplication& application) { activated << application.window; });
    RunningProgram target(helper("paste_target"), {QStringLiteral("--class"), QStringLiteral("ShelfTarget")});
    const quint64 targetWindow = target.waitForLine(QStringLiteral("READY")).section(u' ', 1, 1).toULongLong();
    ASSERT_NE(targetWindow, 0u);
    // The window manager has made it the active window, and said so.
    ASSERT_TRUE(waitInEventLoop([&] { return activated.contains(targetWindow); }));
    activated.clear();

    PanelController controller(store, settings, PanelController::Platform{workspace, notifications});
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect expected(visible.x(), visible.bottom() + 1 - 360, visible.width(), 360);

    controller.show();
    ASSERT_TRUE(controller.previousApp().has_value());
    EXPECT_EQ(controller.previousApp()->window, targetWindow);
    KestrovaPanel* panel = controller.panel();
    ASSERT_NE(panel, nullptr);
    QList<int> tops;
    ASSERT_TRUE(waitInEventLoop([&] {
        tops << panel->geometry().y();
        return controller.isSettled();
    }));
    EXPECT_EQ(tops.first(), screen.bottom() + 1) << "it starts just below the screen";
    EXPECT_TRUE(std::any_of(tops.cbegin(), tops.cend(), [&](int y) {
        return y > expected.y() && y <= screen.bottom();
    })) << "it slides through the screen's bottom band";
    EXPECT_EQ(panel->geometry(), expected);
    ServerWindow onServer;
    EXPECT_TRUE(waitInEventLoop([&] {
        onServer = serverWindow(panel->winId());
        return onServer.viewable && onServer.geometry == expected;
    })) << "server geometry "
        << onServer.geometry.x() << "," << onServer.geometry.y() << " " << onServer.geometry.width() << "x"
        << onServer.geometry.height();

    // The other application comes forward again: the shelf slides away.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(targetWindow)});
    ASSERT_TRUE(waitInEventLoop([&] { return !panel->isVisible(); }));
    EXPECT_GE(panel->geometry().y(), screen.bottom() + 1);
    EXPECT_TRUE(waitInEventLoop([&] { return !serverWindow(panel->winId()).viewable; }));
}

} // namespace
