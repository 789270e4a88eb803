#include "Core/BuildInfo.h"
#include "UI/MainWindow/About/AboutView.h"
#include "support/AccessibilityBus.h"
#include "support/AccessibleLaunch.h"
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"
#include "x11/X11TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The main window in the real program, driven as a user does: its menu
// clicked over the accessibility bus.
namespace {

// The first launch opens the main window, which makes the program a regular application.
const QString launched = QStringLiteral("[Kestrova] activation policy: regular");

// A first launch on a display of its own, read over the accessibility bus.
struct FirstLaunch {
    explicit FirstLaunch(bool windowManager)
        : server{PrivateXServer::Options{true, windowManager, false, QSize(1280, 800)}}, bus{server}
    {
    }
    // Fatal failures return from here only: call it under ASSERT_NO_FATAL_FAILURE.
    void start() { AccessibleLaunch::start(kestrova, home, server, bus, launched); }
    // The main window's place and size as the X server reports them.
    QString windowGeometry() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.displayName()));
        return QString::fromUtf8(X11TestSupport::run(QStringLiteral("xdotool"),
                                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^Kestrova$"),
                                                      QStringLiteral("getwindowgeometry"), QStringLiteral("%1")},
                                                     {}, 5000, environment)
                                     .output)
            .trimmed();
    }
    // The program quits cleanly when the desktop asks it to.
    void quit()
    {
        kestrova->process().terminate();
        EXPECT_EQ(kestrova->waitForExit(), 0);
    }

    PrivateXServer server;
    AccessibilityBus bus;
    KestrovaHome home;
    std::unique_ptr<KestrovaProcess> kestrova;
};

TEST(MainWindowProcessTest, TheMenusAboutEntryShowsThisBuildsVersion)
{
    FirstLaunch launch(false);
    ASSERT_NO_FATAL_FAILURE(launch.start());
    AccessibilityBus& bus = launch.bus;

    const BuildInfo build = BuildInfo::current();
    const QString version = AboutView::versionString(build.version, build.buildNumber);
    // The sidebar's version line shows the short version alone; the About
    // page adds the build's number, so the two never read alike.
    ASSERT_NE(build.version, build.buildNumber);
    ASSERT_FALSE(bus.find(QStringLiteral("label"), version, 2000)) << "About shows before it was asked for";

    ASSERT_TRUE(bus.click(QStringLiteral("menu item"), QStringLiteral("Kestrova"))) << bus.dump().toStdString();
    ASSERT_TRUE(bus.click(QStringLiteral("menu item"), QStringLiteral("About Kestrova"))) << bus.dump().toStdString();
    const std::optional<QRect> shown = bus.find(QStringLiteral("label"), version);
    ASSERT_TRUE(shown) << bus.dump().toStdString() << launch.kestrova->output().toStdString();
    EXPECT_TRUE(bus.find(QStringLiteral("label"), AboutView::copyrightNotice()));
    launch.quit();
}

// The window manager moves the window when there is one; without one the
// window follows the pointer itself.
void dragWindowBackground(bool windowManager)
{
    FirstLaunch launch(windowManager);
    ASSERT_NO_FATAL_FAILURE(launch.start());
    AccessibilityBus& bus = launch.bus;
    PrivateXServer& server = launch.server;

    const QString pages = QStringLiteral("Pages");
    const std::optional<QRect> before = bus.find(QStringLiteral("list"), pages);
    ASSERT_TRUE(before) << bus.dump().toStdString();
    // The sidebar's empty stretch under its rows holds no control.
    const QPoint start(before->center().x(), before->bottom() + 80);
    const QPoint offset(-120, -90);
    const auto at = [](const QPoint& point) {
        return QStringList{QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())};
    };
    // A plain click on the background starts no move: the pointer travelling
    // afterwards leaves the window where it was.
    const QString placed = launch.windowGeometry();
    ASSERT_TRUE(server.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                QStringLiteral("^Kestrova$"), QStringLiteral("mousemove"), QStringLiteral("--window"),
                                QStringLiteral("%1"), QStringLiteral("100"), QStringLiteral("400"),
                                QStringLiteral("click"), QStringLiteral("1")}));
    QTest::qWait(300);
    ASSERT_TRUE(server.xdotool(at(start + offset)));
    EXPECT_FALSE(X11TestSupport::waitUntil([&] { return launch.windowGeometry() != placed; }, 1500))
        << "the window followed the pointer after a click: " << placed.toStdString() << " to "
        << launch.windowGeometry().toStdString();

    ASSERT_TRUE(server.xdotool(at(start) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE(server.xdotool(at(start + offset * step / 6)));
    ASSERT_TRUE(server.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));

    std::optional<QRect> after;
    EXPECT_TRUE(X11TestSupport::waitUntil(
        [&] {
            after = bus.find(QStringLiteral("list"), pages, 500);
            return after && after->topLeft() != before->topLeft();
        },
        5000));
    ASSERT_TRUE(after);
    // The window follows the pointer (the first few pixels start the move).
    EXPECT_LT(after->left(), before->left() - 60);
    EXPECT_LT(after->top(), before->top() - 40);
    EXPECT_EQ(after->size(), before->size());
    launch.quit();
}

TEST(MainWindowProcessTest, DraggingTheWindowsBackgroundMovesTheWindow)
{
    for (const bool windowManager : {true, false}) {
        SCOPED_TRACE(windowManager ? "with a window manager" : "without a window manager");
        dragWindowBackground(windowManager);
    }
}

} // namespace
