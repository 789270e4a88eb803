/*
 * Tests the settings root view's section picker. The picker has three segments, General is
 * selected first, and each new choice replaces the section view with a freshly built one. Choosing
 * the section already shown keeps its view, and a shortcut recording ends when its section is torn
 * down. The view is built from in-memory defaults, a local updater, and desktop entries over an
 * empty folder list.
 */
#include "UI/MainWindow/Settings/SettingsView.h"
#include "Core/Settings/AppSettings.h"
#include "Core/UpdaterService.h"
#include "Platform/DesktopEntries.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "Platform/UpdaterBackend.h"
#include "UI/MainWindow/Settings/ExcludedAppResolver.h"
#include "UI/MainWindow/Settings/GeneralSettingsTab.h"
#include "UI/MainWindow/Settings/PrivacySettingsTab.h"
#include "UI/MainWindow/Settings/SegmentedControl.h"
#include "UI/MainWindow/Settings/ShortcutCaptureSession.h"
#include "UI/MainWindow/Settings/ShortcutRecorder.h"
#include "UI/MainWindow/Settings/UpdatesSettingsTab.h"
#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

TEST(SettingsViewTest, PickerSwitchesSectionsAndEachChoiceBuildsItsSectionAnew)
{
    MemoryUserDefaults defaults;
    AppSettings settings(defaults, nullptr, BuildInfo{});
    UpdaterService updater(QStringLiteral("1.0"), QString(), QVariant());
    // With no folders the resolver finds no entries, but the root view still needs one for its
    // privacy section.
    DesktopEntries entries(QStringList{}, QStringLiteral("C"));
    ExcludedAppResolver resolver(entries);
    SettingsRootView page(nullptr, {settings, updater, resolver});
    page.resize(580, 540);
    page.show();

    SegmentedControl* picker = page.picker();
    EXPECT_EQ(picker->accessibleName(), QStringLiteral("Settings section"));
    EXPECT_EQ(picker->segment(0)->text(), QStringLiteral("General"));
    EXPECT_EQ(picker->segment(1)->text(), QStringLiteral("Privacy"));
    EXPECT_EQ(picker->segment(2)->text(), QStringLiteral("Updates"));
    EXPECT_LE(picker->width(), 320);
    EXPECT_EQ(page.section(), SettingsRootView::SettingsSection::general);
    auto* general = qobject_cast<GeneralSettingsTab*>(page.sectionView());
    ASSERT_NE(general, nullptr);

    // A recording in progress ends with the section it belongs to.
    QPointer<ShortcutCaptureSession> session = &general->recorder()->session();
    session->start();
    QTest::mouseClick(picker->segment(1), Qt::LeftButton);
    EXPECT_EQ(page.section(), SettingsRootView::SettingsSection::privacy);
    EXPECT_NE(qobject_cast<PrivacySettingsTab*>(page.sectionView()), nullptr);
    EXPECT_TRUE(session.isNull());

    // Choosing the section already shown keeps it as it is.
    const QPointer<QWidget> privacy = page.sectionView();
    QTest::mouseClick(picker->segment(1), Qt::LeftButton);
    EXPECT_EQ(page.sectionView(), privacy.data());
    EXPECT_TRUE(picker->segment(1)->isChecked());

    QTest::mouseClick(picker->segment(2), Qt::LeftButton);
    EXPECT_NE(qobject_cast<UpdatesSettingsTab*>(page.sectionView()), nullptr);
    QTest::mouseClick(picker->segment(0), Qt::LeftButton);
    auto* again = qobject_cast<GeneralSettingsTab*>(page.sectionView());
    ASSERT_NE(again, nullptr);
    // A new general section has a new session that is not recording.
    EXPECT_FALSE(again->recorder()->session().isRecording());
    EXPECT_TRUE(picker->segment(0)->isChecked());
}
