#include "App/StatusItemController.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/MemoryUserDefaults.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

class StatusItemControllerTest : public ::testing::Test {
  protected:
    StatusItemControllerTest()
    {
        StatusItemController::Actions actions;
        actions.togglePanel = [this] { calls << QStringLiteral("togglePanel"); };
        actions.openSettings = [this] { calls << QStringLiteral("openSettings"); };
        actions.openMainWindow = [this] { calls << QStringLiteral("openMainWindow"); };
        actions.checkForUpdates = [this] { calls << QStringLiteral("checkForUpdates"); };
        actions.quit = [this] { calls << QStringLiteral("quit"); };
        actions.accessibilityStatus = [this] { return status; };
        actions.promptForAccessibility = [this] { calls << QStringLiteral("prompt"); };
        actions.openAccessibilitySettings = [this] { calls << QStringLiteral("openAccessibilitySettings"); };
        controller = std::make_unique<StatusItemController>(settings, std::move(actions), false);
    }

    // The visible items as "title [shortcut]", separators as "-".
    QStringList visibleItems()
    {
        emit controller->menu()->aboutToShow();
        QStringList items;
        for (QAction* action : controller->menu()->actions()) {
            if (!action->isVisible()) continue;
            QString item = action->isSeparator() ? QStringLiteral("-") : action->text();
            if (!action->shortcut().isEmpty()) item += QStringLiteral(" [") + action->shortcut().toString() + u']';
            items << item;
        }
        return items;
    }

    QAction* item(const QString& title)
    {
        for (QAction* action : controller->menu()->actions())
            if (action->text() == title) return action;
        return nullptr;
    }

    MemoryUserDefaults defaults;
    AppSettings settings{defaults, nullptr, BuildInfo{}};
    AccessibilityStatus status = AccessibilityStatus::granted();
    QStringList calls;
    std::unique_ptr<StatusItemController> controller;
};

TEST_F(StatusItemControllerTest, GrantedMenuStartsWithOpenKestrovaAndKeepsTheDefaultShelfShortcut)
{
    settings.setHotkeyKeyCode(7);
    EXPECT_EQ(visibleItems(), (QStringList{"Open Kestrova", "Open Shelf [Ctrl+Shift+V]", "Pause Clipboard History",
                                           "Settings… [Ctrl+,]", "Check for Updates…", "-", "Quit Kestrova [Ctrl+Q]"}));
    const QList<std::pair<QString, QString>> choices{{"Open Kestrova", "openMainWindow"},
                                                     {"Open Shelf", "togglePanel"},
                                                     {"Settings…", "openSettings"},
                                                     {"Check for Updates…", "checkForUpdates"},
                                                     {"Quit Kestrova", "quit"}};
    for (const auto& [title, call] : choices) {
        ASSERT_NE(item(title), nullptr) << title.toStdString();
        item(title)->trigger();
        EXPECT_EQ(calls.last(), call);
    }
}

TEST_F(StatusItemControllerTest, AccessibilityItemsFollowTheStatusEachTimeTheMenuOpens)
{
    const QString notGranted = QStringLiteral("Kestrova can copy but not paste until it has Accessibility access.");
    struct Case {
        const char* name;
        AccessibilityStatus status;
        QString action;
        QString note;
        QString fixCall;
    };
    const QList<Case> cases{
        {"not granted", AccessibilityStatus::notGranted(), "Grant Accessibility Access…", notGranted, "prompt"},
        {"possibly stale", AccessibilityStatus::possiblyStale(), "Open Accessibility Settings…",
         notGranted + u' ' + *AccessibilityStatus::possiblyStale().explanation(), "openAccessibilitySettings"},
        {"stale", AccessibilityStatus::stale("0.9 (3)"), "Open Accessibility Settings…",
         *AccessibilityStatus::stale("0.9 (3)").explanation(), "openAccessibilitySettings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        status = c.status;
        const QStringList items = visibleItems();
        ASSERT_GE(items.size(), 4);
        QString shownNote = controller->noteItem()->text();
        EXPECT_EQ(shownNote.replace(QStringLiteral("&&"), QStringLiteral("&")), StatusItemController::menuNote(c.note));
        EXPECT_FALSE(controller->noteItem()->isEnabled());
        EXPECT_EQ(items[1], c.action);
        EXPECT_EQ(items[2], "-");
        EXPECT_EQ(items[3], "Open Kestrova");
        controller->accessibilityActionItem()->trigger();
        EXPECT_EQ(calls.last(), c.fixCall);
    }
    status = AccessibilityStatus::granted();
    EXPECT_EQ(visibleItems().first(), "Open Kestrova");
}

TEST_F(StatusItemControllerTest, MenuNoteWrapsAtWordsWithinFortySixCharacters)
{
    const QString longWord(50, u'w');
    const QList<std::pair<QString, QString>> cases{
        {"", ""},
        {"  two   words ", "two words"},
        {"Kestrova can copy but not paste until it has Accessibility access.",
         "Kestrova can copy but not paste until it has\nAccessibility access."},
        // 46 characters fit exactly; 47 do not.
        {QString(40, u'a') + " bbbbb", QString(40, u'a') + " bbbbb"},
        {QString(40, u'a') + " bbbbbb", QString(40, u'a') + "\nbbbbbb"},
        {"short " + longWord + " tail", "short\n" + longWord + "\ntail"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(StatusItemController::menuNote(text), expected) << text.toStdString();
}

TEST_F(StatusItemControllerTest, PlainLeftClickTogglesTheShelfOtherClicksDoNot)
{
    controller->statusItemClicked(QSystemTrayIcon::Trigger, Qt::NoModifier);
    EXPECT_EQ(calls, (QStringList{"togglePanel"}));
    controller->statusItemClicked(QSystemTrayIcon::Trigger, Qt::ControlModifier);
    controller->statusItemClicked(QSystemTrayIcon::Context, Qt::NoModifier);
    EXPECT_EQ(calls, (QStringList{"togglePanel"})) << "control-click and right-click open the menu instead";
    controller->menu()->hide();
    controller->statusItemClicked(QSystemTrayIcon::Trigger, Qt::NoModifier);
    EXPECT_EQ(calls, (QStringList{"togglePanel", "togglePanel"}));
}

TEST_F(StatusItemControllerTest, PauseItemFlipsTheSettingAndFollowsIt)
{
    controller->pauseItem()->trigger();
    EXPECT_TRUE(settings.pauseHistory());
    EXPECT_TRUE(controller->pauseItem()->isChecked());
    settings.setPauseHistory(false);
    visibleItems();
    EXPECT_FALSE(controller->pauseItem()->isChecked());
}

} // namespace
