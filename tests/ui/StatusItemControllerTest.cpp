/*
 * Checks the tray menu StatusItemController builds: its entries, the callback each entry runs, and
 * how the entries follow settings, accessibility status, updater presence and the registered shelf
 * shortcut whenever the menu is about to show. The fixture gives the controller Actions callbacks
 * that log their names into calls or return fields the tests change. Each case sets a field, emits
 * aboutToShow or calls a refresh, and then reads the menu. Other cases cover the status item's
 * context menu and icon, logging when no tray exists, wrapping of menu notes, and how clicks on
 * the icon are handled.
 */
#include "App/StatusItemController.h"
#include "App/AppIcon.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "UI/Common/SymbolShortcutMenu.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class StatusItemControllerTest : public ::testing::Test {
  protected:
    // Every callback captures this and reads its field at call time, so a test can change status,
    // hasUpdater or shelfShortcut before the next refresh and the new value is used.
    StatusItemControllerTest()
    {
        StatusItemController::Actions actions;
        actions.togglePanel = [this] { calls << QStringLiteral("togglePanel"); };
        actions.openSettings = [this] { calls << QStringLiteral("openSettings"); };
        actions.openMainWindow = [this] { calls << QStringLiteral("openMainWindow"); };
        actions.checkForUpdates = [this] { calls << QStringLiteral("checkForUpdates"); };
        actions.hasUpdater = [this] { return hasUpdater; };
        actions.quit = [this] { calls << QStringLiteral("quit"); };
        actions.accessibilityStatus = [this] { return status; };
        actions.promptForAccessibility = [this] { calls << QStringLiteral("prompt"); };
        actions.shelfShortcut = [this] { return shelfShortcut; };
        // The last argument is false here; tests that need statusItem() build their own controller
        // with true.
        controller = std::make_unique<StatusItemController>(settings, std::move(actions), false);
    }

    // The visible items as "title [shortcut]", separators as "-".
    QStringList visibleItems()
    {
        // Emitting aboutToShow makes the controller refresh its entries as it does when the menu
        // opens, without showing the menu.
        emit controller->menu()->aboutToShow();
        QStringList items;
        for (QAction* action : controller->menu()->actions()) {
            // Hidden actions are skipped and separators become "-"; a shortcut is appended in
            // QKeySequence::toString form, not in ShortcutDisplay's words.
            if (!action->isVisible()) continue;
            QString item = action->isSeparator() ? QStringLiteral("-") : action->text();
            if (!action->shortcut().isEmpty()) item += QStringLiteral(" [") + action->shortcut().toString() + u']';
            items << item;
        }
        return items;
    }

    // Returns the first action whose text matches exactly, hidden actions included, or nullptr
    // when none matches.
    QAction* item(const QString& title)
    {
        for (QAction* action : controller->menu()->actions())
            if (action->text() == title) return action;
        return nullptr;
    }

    MemoryUserDefaults defaults;
    AppSettings settings{defaults, nullptr, BuildInfo{}};
    // Defaults: access granted, an updater present and Ctrl+Alt+V registered, which give the full
    // menu with no note lines.
    AccessibilityStatus status = AccessibilityStatus::granted();
    bool hasUpdater = true;
    QKeySequence shelfShortcut{Qt::CTRL | Qt::ALT | Qt::Key_V};
    QStringList calls;
    std::unique_ptr<StatusItemController> controller;
};

TEST_F(StatusItemControllerTest, GrantedMenuStartsWithOpenKestrova)
{
    // With access granted, no note lines come first and Check for Updates sits just before the
    // only separator.
    EXPECT_EQ(visibleItems(), (QStringList{"Open Kestrova", "Open Shelf [Ctrl+Alt+V]", "Pause Clipboard History",
                                           "Settings… [Ctrl+,]", "Check for Updates…", "-", "Quit Kestrova [Ctrl+Q]"}));
    // Written as every other shortcut of the program is.
    auto* menu = qobject_cast<SymbolShortcutMenu*>(controller->menu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->displayedText(item(QStringLiteral("Open Shelf"))), QStringLiteral("Open Shelf\tCtrl+Alt+V"));
    EXPECT_EQ(menu->displayedText(item(QStringLiteral("Settings…"))), QStringLiteral("Settings…\tCtrl+,"));
    // Each entry is triggered and must log its own callback as the last entry of calls.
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

// "Open Shelf" shows the global shortcut in force: read when the menu opens,
// and when the launch says it changed (a tray host may read the menu without
// opening it); no keys while none is registered.
TEST_F(StatusItemControllerTest, OpenShelfShowsTheGlobalShortcutInForce)
{
    struct Case {
        const char* what;
        QKeySequence keys;
        QString shown;
    };
    const Case cases[] = {
        {"one recorded with Super", QKeySequence(Qt::CTRL | Qt::META | Qt::Key_X), "Open Shelf\tSuper+Ctrl+X"},
        {"none registered", QKeySequence(), "Open Shelf"},
        {"a function key", QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_F5), "Open Shelf\tAlt+Shift+F5"},
        {"the default", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), "Open Shelf\tCtrl+Alt+V"},
    };
    auto* menu = qobject_cast<SymbolShortcutMenu*>(controller->menu());
    ASSERT_NE(menu, nullptr);
    // Both routes must refresh the entry: opening the menu, and refreshShelfShortcut for hosts
    // that read the menu without opening it.
    const std::function<void()> refreshes[] = {[&] { emit menu->aboutToShow(); },
                                               [&] { controller->refreshShelfShortcut(); }};
    for (const auto& refresh : refreshes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // before is kept to prove that new keys replace the action object instead of changing
            // its shortcut.
            QAction* before = item(QStringLiteral("Open Shelf"));
            // Each case has keys that differ from the case before it, across the two loops as
            // well, so every refresh here changes the keys.
            shelfShortcut = c.keys;
            refresh();
            QAction* openShelf = item(QStringLiteral("Open Shelf"));
            ASSERT_NE(openShelf, nullptr);
            // With no keys, the entry shows its title alone, with no tab.
            EXPECT_EQ(openShelf->shortcut(), c.keys);
            EXPECT_EQ(menu->displayedText(openShelf), c.shown);
            // Hosts drawing with libdbusmenu-gtk keep the keys of an entry
            // they have drawn: new keys are a new entry, in the same place.
            EXPECT_NE(openShelf, before);
            // Index 3 counts all of the menu's actions, hidden ones included, so the new entry
            // takes the old one's place.
            EXPECT_EQ(menu->actions().indexOf(openShelf), 3);
            openShelf->trigger();
            EXPECT_EQ(calls.last(), "togglePanel");
        }
    }
    // After the loops the keys are Ctrl+Alt+V again; refreshing with unchanged keys must keep the
    // same action.
    QAction* unchanged = item(QStringLiteral("Open Shelf"));
    controller->refreshShelfShortcut();
    EXPECT_EQ(item(QStringLiteral("Open Shelf")), unchanged) << "the same keys keep the entry";
}

// StatusNotifierItem hosts draw the icon's context menu themselves and never
// report the right click: the menu is the icon's.
TEST_F(StatusItemControllerTest, TheMenuIsTheIconsContextMenu)
{
    // Empty Actions with a status item requested; the item's context menu must be the controller's
    // own menu.
    StatusItemController tray(settings, {}, true);
    ASSERT_NE(tray.statusItem(), nullptr);
    EXPECT_EQ(tray.statusItem()->contextMenu(), tray.menu());
}

TEST_F(StatusItemControllerTest, CheckForUpdatesIsDisabledWhileThereIsNoUpdater)
{
    // Linux builds have none: the entry is there but cannot be chosen.
    for (const bool present : {false, true, false}) {
        SCOPED_TRACE(present ? "with an updater" : "without an updater");
        hasUpdater = present;
        emit controller->menu()->aboutToShow();
        QAction* updates = item(QStringLiteral("Check for Updates…"));
        ASSERT_NE(updates, nullptr);
        EXPECT_TRUE(updates->isVisible());
        EXPECT_EQ(updates->isEnabled(), present);
    }
    // A menu given no way to ask has no updater either.
    StatusItemController bare(settings, {}, false);
    emit bare.menu()->aboutToShow();
    for (QAction* action : bare.menu()->actions()) {
        if (action->text() == QStringLiteral("Check for Updates…")) {
            EXPECT_FALSE(action->isEnabled());
        }
    }
}

TEST_F(StatusItemControllerTest, WithoutATrayTheMissingEntryIsLoggedAndTheMenuIsStillBuilt)
{
    // The offscreen platform has no system tray, as a desktop without one.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    // LogCapture collects log lines while it is alive; the missing-button message must appear, and
    // the menu must still hold actions.
    const LogCapture log;
    StatusItemController trayless(settings, {}, true);
    EXPECT_TRUE(log.contains(QStringLiteral("[Kestrova] status item has no button; menu bar entry unavailable")))
        << log.lines().join(u'\n').toStdString();
    EXPECT_FALSE(trayless.menu()->actions().isEmpty());
}

// Kestrova's icon is the theme's "local.kestrova" where an installation put
// it, else the one built in; the tray shows the same icon as the windows.
TEST_F(StatusItemControllerTest, TheTrayShowsTheThemesKestrovaIconWhenInstalledElseTheBuiltInOne)
{
    // The theme search paths and theme name are global state, so they are saved here and restored
    // at the end.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QTemporaryDir installed;
    ASSERT_TRUE(installed.isValid());
    const QString apps = installed.path() + QStringLiteral("/hicolor/scalable/apps");
    QDir().mkpath(apps);
    const auto write = [](const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // A minimal hicolor theme with one scalable apps directory, so that a theme lookup can find
    // the installed SVG.
    write(installed.path() + QStringLiteral("/hicolor/index.theme"),
          "[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
          "[scalable/apps]\nSize=128\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    // An installed icon that cannot be mistaken for the built-in one.
    write(
        apps + QStringLiteral("/local.kestrova.svg"),
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#ff0000"/></svg>)");
    // A search path with no theme in it, for the built-in fallback case.
    QTemporaryDir empty;

    // A corner of the built-in icon's board, clear of the clip and the letter.
    const auto boardColour = [](const QIcon& icon) { return QColor(icon.pixmap(64, 64).toImage().pixel(10, 50)); };
    // Pixel (10, 50) of a 64 by 64 pixmap stands for each icon's colour; the built-in icon must be
    // bluer than it is red, so it cannot match the solid red installed icon.
    const QColor builtIn = boardColour(AppIcon::bundled());
    ASSERT_GT(builtIn.blue(), builtIn.red()) << "the built-in icon is the indigo-to-violet board";

    struct Case {
        const char* what;
        QString searchPath;
        QColor expected;
    };
    const Case cases[] = {{"installed in the theme", installed.path(), QColor(255, 0, 0)},
                          {"in no theme", empty.path(), builtIn}};
    // Each case points the theme search at one directory. AppIcon::icon, statusItemImage and a
    // newly built status item must then all give the same colour.
    for (const Case& c : cases) {
        QIcon::setThemeSearchPaths({c.searchPath});
        QIcon::setThemeName(QStringLiteral("hicolor"));
        EXPECT_EQ(boardColour(AppIcon::icon()), c.expected) << c.what;
        EXPECT_EQ(boardColour(StatusItemController::statusItemImage()), c.expected) << c.what;
        // Built inside the loop, so that it reads the theme set for this case.
        StatusItemController tray(settings, {}, true);
        EXPECT_EQ(boardColour(tray.statusItem()->icon()), c.expected) << c.what;
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

TEST_F(StatusItemControllerTest, AccessibilityItemsFollowTheStatusEachTimeTheMenuOpens)
{
    // Text for a plain not-granted status. In the expected notes, possiblyStale adds its
    // explanation after this text, while stale uses only its own explanation.
    const QString notGranted =
        QStringLiteral("Kestrova can copy but not paste: pasting needs the X server's XTEST extension.");
    const QList<std::pair<const char*, AccessibilityStatus>> cases{
        {"not granted", AccessibilityStatus::notGranted()},
        {"possibly stale", AccessibilityStatus::possiblyStale()},
        {"stale", AccessibilityStatus::stale("0.9 (3)")},
    };
    const QStringList expectedNotes{
        notGranted,
        notGranted + u' ' + *AccessibilityStatus::possiblyStale().explanation(),
        *AccessibilityStatus::stale("0.9 (3)").explanation(),
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        status = cases[i].second;
        const QStringList items = visibleItems();
        // The note is one disabled entry per wrapped line, then the fix.
        const QStringList lines = StatusItemController::menuNote(expectedNotes[i]).split(u'\n');
        ASSERT_EQ(controller->noteItems().size(), lines.size());
        ASSERT_GE(items.size(), lines.size() + 3);
        for (qsizetype l = 0; l < lines.size(); ++l) {
            EXPECT_EQ(items[l], lines[l]);
            EXPECT_FALSE(controller->noteItems()[l]->isEnabled());
            EXPECT_LE(lines[l].size(), StatusItemController::noteLineLength);
        }
        EXPECT_EQ(items[lines.size()], "Check Paste Access Again");
        EXPECT_EQ(items[lines.size() + 1], "-");
        EXPECT_EQ(items[lines.size() + 2], "Open Kestrova");
        // No entry may mention System Settings.
        EXPECT_FALSE(items.join(u' ').contains(QStringLiteral("System Settings")));
        // The Check Paste Access Again entry runs promptForAccessibility, logged as prompt.
        controller->accessibilityActionItem()->trigger();
        EXPECT_EQ(calls.last(), "prompt");
    }
    status = AccessibilityStatus::granted();
    // Once access is granted, the next open removes every note line.
    EXPECT_EQ(visibleItems().first(), "Open Kestrova");
    EXPECT_TRUE(controller->noteItems().isEmpty());
    // Should the status turn granted after the menu opened, the fix does nothing.
    calls.clear();
    controller->fixAccessibility();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(StatusItemControllerTest, MenuNoteWrapsAtWordsWithinFortySixCharacters)
{
    // Wrapping collapses runs of spaces and trims the ends. A line takes words up to 46
    // characters, so 40 a's, a space and five b's fit, while six b's move to the next line. A
    // 50-character word longer than any line keeps a line of its own and is not split.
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

TEST_F(StatusItemControllerTest, PlainLeftClicksToggleTheShelfOtherClicksDoNot)
{
    // A plain Trigger toggles the shelf; a Trigger with Meta and a Context click open the menu
    // instead and run no callback.
    controller->statusItemClicked(QSystemTrayIcon::Trigger, Qt::NoModifier);
    EXPECT_EQ(calls, (QStringList{"togglePanel"}));
    controller->statusItemClicked(QSystemTrayIcon::Trigger, Qt::MetaModifier);
    EXPECT_TRUE(controller->menu()->isVisible()) << "Super-click opens the menu";
    controller->menu()->hide();
    controller->statusItemClicked(QSystemTrayIcon::Context, Qt::NoModifier);
    EXPECT_TRUE(controller->menu()->isVisible()) << "right-click opens the menu";
    controller->menu()->hide();
    EXPECT_EQ(calls, (QStringList{"togglePanel"})) << "Super-click and right-click open the menu instead";
    // Ctrl is the design's Command, not its Control: a Ctrl-click is a click.
    controller->statusItemClicked(QSystemTrayIcon::Trigger, Qt::ControlModifier);
    EXPECT_FALSE(controller->menu()->isVisible());
    controller->statusItemClicked(QSystemTrayIcon::Trigger, Qt::NoModifier);
    EXPECT_EQ(calls, (QStringList{"togglePanel", "togglePanel", "togglePanel"}));
    // A second click soon after the first is reported as a double-click.
    controller->statusItemClicked(QSystemTrayIcon::DoubleClick, Qt::NoModifier);
    EXPECT_EQ(calls.size(), 4) << "the second of two quick clicks toggles too";
    controller->statusItemClicked(QSystemTrayIcon::DoubleClick, Qt::MetaModifier);
    EXPECT_TRUE(controller->menu()->isVisible()) << "a quick second Super-click opens the menu";
    controller->menu()->hide();
    EXPECT_EQ(calls.size(), 4);
}

TEST_F(StatusItemControllerTest, PauseItemFlipsTheSettingAndFollowsIt)
{
    // Triggering turns pauseHistory on and checks the item.
    controller->pauseItem()->trigger();
    EXPECT_TRUE(settings.pauseHistory());
    EXPECT_TRUE(controller->pauseItem()->isChecked());
    // The setting is changed from outside; after the refresh that runs when the menu opens, the
    // item must be unchecked.
    settings.setPauseHistory(false);
    visibleItems();
    EXPECT_FALSE(controller->pauseItem()->isChecked());
}

} // namespace
