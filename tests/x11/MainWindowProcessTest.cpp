#include "Core/BuildInfo.h"
#include "UI/MainWindow/AboutView.h"
#include "support/AccessibilityBus.h"
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"

#include <gtest/gtest.h>

// The main window in the real program, driven as a user does: its menu
// clicked over the accessibility bus.
namespace {

// The first launch opens the main window, which makes the program a regular application.
const QString launched = QStringLiteral("[Kestrova] activation policy: regular");

TEST(MainWindowProcessTest, TheMenusAboutEntryShowsThisBuildsVersion)
{
    PrivateXServer server{PrivateXServer::Options{true, false, false, QSize(1280, 800)}};
    ASSERT_TRUE(server.isRunning());
    AccessibilityBus bus{server};
    ASSERT_TRUE(bus.isRunning());
    KestrovaHome home;
    QProcessEnvironment accessibility;
    bus.addTo(accessibility);
    KestrovaProcess kestrova(home, server.displayName(), accessibility);
    ASSERT_TRUE(kestrova.waitForLog(launched)) << kestrova.output().toStdString();

    const BuildInfo build = BuildInfo::current();
    const QString version = AboutView::versionString(build.version, build.buildNumber);
    // The sidebar's version line shows the short version alone; the About
    // page adds the build's number, so the two never read alike.
    ASSERT_NE(build.version, build.buildNumber);
    ASSERT_FALSE(bus.find(QStringLiteral("label"), version, 2000)) << "About shows before it was asked for";

    ASSERT_TRUE(bus.click(QStringLiteral("menu item"), QStringLiteral("Kestrova"))) << bus.dump().toStdString();
    ASSERT_TRUE(bus.click(QStringLiteral("menu item"), QStringLiteral("About Kestrova"))) << bus.dump().toStdString();
    const std::optional<QRect> shown = bus.find(QStringLiteral("label"), version);
    ASSERT_TRUE(shown) << bus.dump().toStdString() << kestrova.output().toStdString();
    EXPECT_TRUE(bus.find(QStringLiteral("label"), AboutView::copyrightNotice()));

    kestrova.process().terminate();
    EXPECT_EQ(kestrova.waitForExit(), 0);
}

} // namespace
