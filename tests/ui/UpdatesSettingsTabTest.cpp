/*
 * Checks the Updates settings section against an updater service with and without an update
 * backend. Without a feed, both controls are disabled and the footer points to newer packages.
 * With the fake backend, the switch and the check button act through it, and a section opened
 * later shows the backend's current setting.
 */
#include "UI/MainWindow/Settings/UpdatesSettingsTab.h"
#include "Core/UpdaterService.h"
#include "Platform/Fake/FakeUpdaterBackend.h"
#include "UI/MainWindow/Brand/ToggleSwitch.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(UpdatesSettingsTabTest, WithoutAnUpdateFeedBothControlsAreDisabled)
{
    // An empty QVariant feed leaves the service with no update feed to check.
    UpdaterService updater(QStringLiteral("2.3"), QStringLiteral("local.kestrova"), QVariant());
    UpdatesSettingsTab tab(updater);
    tab.show();
    EXPECT_FALSE(tab.automaticChecksSwitch()->isEnabled());
    EXPECT_FALSE(tab.checkNowButton()->isEnabled());
    EXPECT_EQ(tab.footer()->text(), QStringLiteral("Updates come with a newer package or build of Kestrova."));
    EXPECT_EQ(tab.versionValue()->text(), QStringLiteral("2.3"));
}

TEST(UpdatesSettingsTabTest, WithAFrameworkTheSwitchAndTheCheckGoThroughIt)
{
    FakeUpdaterBackend backend(true);
    // The empty version text shows up as "1.0.0 (dev)", as checked below, and the footer names the
    // feed URL's host.
    UpdaterService updater(QStringLiteral(""), QStringLiteral("local.kestrova"),
                           QStringLiteral("https://updates.kestrova.example/appcast.xml"), &backend);
    auto tab = std::make_unique<UpdatesSettingsTab>(updater);
    tab->show();
    EXPECT_EQ(tab->footer()->text(), QStringLiteral("Updates come from updates.kestrova.example and are verified with "
                                                    "an EdDSA signature before they install."));
    EXPECT_EQ(tab->versionValue()->text(), QStringLiteral("1.0.0 (dev)"));
    EXPECT_TRUE(tab->automaticChecksSwitch()->isChecked());

    // The fake backend starts with automatic checks on, so one click turns them off in the
    // backend.
    QTest::mouseClick(tab->automaticChecksSwitch(), Qt::LeftButton);
    EXPECT_FALSE(backend.automaticallyChecksForUpdates());
    QTest::mouseClick(tab->checkNowButton(), Qt::LeftButton);
    EXPECT_EQ(backend.checks(), 1);

    // Changed by the framework meanwhile: the reopened section shows it.
    tab.reset();
    // The first section is destroyed before the framework changes the setting, so only the
    // reopened section can pick up the change, and it must read it when built.
    backend.changeFromFramework(true);
    UpdatesSettingsTab reopened(updater);
    reopened.show();
    EXPECT_TRUE(reopened.automaticChecksSwitch()->isChecked());
}
