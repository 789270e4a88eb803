/*
 * Drives the General settings tab against in-memory defaults and a fake login-item service, and
 * checks that each control writes through AppSettings at once and follows changes made to the
 * settings elsewhere. Each test sets any starting values first and then builds the tab with
 * makeTab, so the tab reads those values when it is built. The tests cover the switches, the
 * history-limit picker and the panel-height slider with its rounded label.
 */
#include "UI/MainWindow/Settings/GeneralSettingsTab.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/FakeLoginItemService.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "UI/MainWindow/Brand/ToggleSwitch.h"
#include "support/QtPrinters.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class GeneralSettingsTabTest : public ::testing::Test {
  protected:
    MemoryUserDefaults defaults;
    FakeLoginItemService loginItems;
    BuildInfo build{QStringLiteral("1.0"), QStringLiteral("1"), QStringLiteral("local.kestrova"), QString()};
    AppSettings settings{defaults, &loginItems, build};

    std::unique_ptr<GeneralSettingsTab> makeTab()
    {
        auto tab = std::make_unique<GeneralSettingsTab>(settings);
        // Sized and shown so the switches and the slider have on-screen geometry for QTest's
        // clicks and key presses.
        tab->resize(580, 500);
        tab->show();
        return tab;
    }
};

TEST_F(GeneralSettingsTabTest, SwitchesWriteAtOnceAndFollowTheSettings)
{
    auto tab = makeTab();
    // The system refuses the login item: the switch is put back.
    loginItems.registerError = QStringLiteral("refused");
    QTest::mouseClick(tab->launchAtLoginSwitch(), Qt::LeftButton);
    EXPECT_EQ(loginItems.registerCalls, 1);
    EXPECT_FALSE(settings.launchAtLogin());
    EXPECT_FALSE(tab->launchAtLoginSwitch()->isChecked());
    // With the error cleared, the same click succeeds, so the refusal above leaves nothing behind
    // that blocks a retry.
    loginItems.registerError.reset();
    QTest::mouseClick(tab->launchAtLoginSwitch(), Qt::LeftButton);
    EXPECT_TRUE(settings.launchAtLogin());
    EXPECT_TRUE(tab->launchAtLoginSwitch()->isChecked());

    QTest::mouseClick(tab->confirmationSwitch(), Qt::LeftButton);
    EXPECT_FALSE(settings.showsCopyConfirmation());
    EXPECT_EQ(defaults.object(QStringLiteral("kestrova.showsCopyConfirmation")), QVariant(false));
    // Changed from outside the tab; the switch must follow without a click.
    settings.setShowsCopyConfirmation(true);
    EXPECT_TRUE(tab->confirmationSwitch()->isChecked());

    // The footer wording depends on the plain-text switch: it names what Shift does, which is the
    // opposite of the default paste.
    EXPECT_EQ(tab->pasteFooter()->text(), QStringLiteral("Hold Shift while pasting to strip styling."));
    QTest::mouseClick(tab->plainTextSwitch(), Qt::LeftButton);
    EXPECT_TRUE(settings.pastePlainTextByDefault());
    EXPECT_EQ(tab->pasteFooter()->text(), QStringLiteral("Hold Shift while pasting to keep the original styling."));
}

TEST_F(GeneralSettingsTabTest, HistoryPickerOffersFiveLimitsAndShowsNoneForAnyOther)
{
    settings.setHistoryLimit(250);
    auto tab = makeTab();
    QComboBox* picker = tab->historyLimitPicker();
    QStringList labels;
    for (int i = 0; i < picker->count(); ++i)
        labels << picker->itemText(i) + u'=' + picker->itemData(i).toString();
    EXPECT_EQ(labels,
              QStringList({"Unlimited=0", "100 items=100", "500 items=500", "1,000 items=1000", "5,000 items=5000"}));
    // 250 is none of the five offered values, so no entry is selected rather than the nearest one.
    EXPECT_EQ(picker->currentIndex(), -1);

    picker->setCurrentIndex(1);
    // setCurrentIndex alone emits only currentIndexChanged; the tab writes on activated, the
    // signal a user's choice gives, so the test emits it.
    emit picker->activated(1);
    EXPECT_EQ(settings.historyLimit(), 100);
    EXPECT_EQ(defaults.object(QStringLiteral("kestrova.historyLimit")), QVariant(100));
    settings.setHistoryLimit(5000);
    EXPECT_EQ(picker->currentText(), QStringLiteral("5,000 items"));
}

TEST_F(GeneralSettingsTabTest, PanelHeightReadsRoundedAndTheSliderWritesTensWithinItsRange)
{
    struct Case {
        double height;
        const char* text;
    };
    // 360.5 becomes 361 and 360.4 becomes 360, so the label rounds to the nearest pixel.
    for (const Case& c : {Case{360.5, "361 px"}, Case{360.4, "360 px"}, Case{800, "800 px"}, Case{200, "200 px"}}) {
        EXPECT_EQ(GeneralSettingsTab::panelHeightText(c.height), QString::fromUtf8(c.text)) << c.height;
    }

    settings.setPanelHeight(800);
    auto tab = makeTab();
    // Only writes made after the tab is built count from here.
    defaults.clearWrites();
    EXPECT_EQ(tab->panelHeightValue()->text(), QStringLiteral("800 px"));
    // The slider counts tens of pixels; 800 is beyond its range, so it sits at its top of 52,
    // which is 520 px, while the label still reads 800.
    EXPECT_EQ(tab->panelHeightSlider()->value() * 10, 520);
    EXPECT_TRUE(defaults.writes().isEmpty()) << "showing a height out of the slider's range wrote it";
    EXPECT_EQ(settings.panelHeight(), 800);

    // The keyboard moves the slider a step of 10 at a time.
    tab->panelHeightSlider()->setFocus();
    // One step left from 52 gives 51, which is written as 510.
    QTest::keyClick(tab->panelHeightSlider(), Qt::Key_Left);
    EXPECT_EQ(settings.panelHeight(), 510);
    tab->panelHeightSlider()->setValue(28);
    EXPECT_EQ(settings.panelHeight(), 280);
    EXPECT_EQ(tab->panelHeightValue()->text(), QStringLiteral("280 px"));
    settings.setPanelHeight(455.5);
    EXPECT_EQ(tab->panelHeightValue()->text(), QStringLiteral("456 px"));
}

} // namespace
