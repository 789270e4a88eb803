/*
 * Checks the main window's menu bar on a Linux desktop: which menus and items it has, how their
 * keys are written, and whether items, shortcuts and the Edit commands reach the right target. The
 * fixture configures a controller and hands it menu actions that record their names in calls.
 * About and Settings also switch tabs. The fixture then shows the window and makes it active, so
 * window shortcuts are delivered. Tests trigger items directly or press keys, then read the result
 * from calls, the controller's tab, the window's state or a focused line edit. layout() flattens
 * the bar into one string per menu for whole-menu comparisons.
 */
#include "UI/MainWindow/Window/MainMenuBar.h"
#include "UI/Common/SymbolShortcutMenu.h"
#include "ui/MainWindowFixture.h"
#include "x11/LinuxWording.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace {

class MainMenuBarTest : public MainWindowFixture {
  protected:
    std::unique_ptr<MainWindowController> controller = makeController();
    QStringList calls;

    void SetUp() override
    {
        // The openShelf callback is left empty: no test here opens the shelf.
        controller->configure(&store, {});
        MainMenuBar::Actions actions;
        actions.showAbout = [this] {
            calls << QStringLiteral("about");
            controller->show(MainTab::about);
        };
        actions.showSettings = [this] {
            calls << QStringLiteral("settings");
            controller->show(MainTab::settings);
        };
        // Close All Windows only records its name and closes nothing, so later checks can still
        // see the window open.
        actions.closeAllWindows = [this] { calls << QStringLiteral("close all"); };
        actions.quit = [this] { calls << QStringLiteral("quit"); };
        controller->setMainMenu(std::move(actions));
        controller->show(MainTab::welcome);
        // Shortcuts in window context fire only in the active window, so the key tests depend on
        // this step.
        QApplication::setActiveWindow(controller->window());
    }

    // Every menu as "title: item [keys], ...", separators as "-".
    QStringList layout() const
    {
        QStringList menus;
        // Each top-level action carries one menu, and its items, in order, make up one line.
        for (QAction* top : controller->menuBar()->actions()) {
            QStringList items;
            for (QAction* action : top->menu()->actions()) {
                QString item = action->isSeparator() ? QStringLiteral("-") : action->text();
                // Items without a key get no brackets; toString gives the portable form, such as
                // Ctrl+Shift+W.
                if (!action->shortcut().isEmpty()) item += QStringLiteral(" [") + action->shortcut().toString() + u']';
                items << item;
            }
            menus << top->text() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
        }
        return menus;
    }
};

TEST_F(MainMenuBarTest, ThreeMenusWithTheirItemsAndLinuxShortcuts)
{
    ASSERT_NE(controller->menuBar(), nullptr);
    EXPECT_EQ(layout(),
              (QStringList{
                  "Kestrova: About Kestrova, -, Settings… [Ctrl+,], -, Close All Windows [Ctrl+Shift+W], Quit Kestrova "
                  "[Ctrl+Q]",
                  "Edit: Undo [Ctrl+Z], Redo [Ctrl+Shift+Z], -, Cut [Ctrl+X], Copy [Ctrl+C], Paste [Ctrl+V], "
                  "Select All [Ctrl+A]",
                  "Window: Close [Ctrl+W], Minimize [Ctrl+M]"}));
    // Menus are no text a screen reader reads while they are closed: checked here.
    EXPECT_EQ(LinuxWording::offences(layout()), QStringList());
}

TEST_F(MainMenuBarTest, ItemsShowTheirKeysAsLinuxDesktopsWriteThem)
{
    const QList<std::pair<QString, QString>> shown{
        {"Kestrova", "Settings…\tCtrl+,"},     {"Kestrova", "Close All Windows\tCtrl+Shift+W"},
        {"Kestrova", "Quit Kestrova\tCtrl+Q"}, {"Edit", "Undo\tCtrl+Z"},
        {"Edit", "Redo\tCtrl+Shift+Z"},        {"Edit", "Select All\tCtrl+A"},
        {"Window", "Close\tCtrl+W"},           {"Window", "Minimize\tCtrl+M"},
        {"Kestrova", "About Kestrova"},
    };
    for (const auto& [menu, text] : shown) {
        SCOPED_TRACE(text.toStdString());
        // The lookup takes the label without its key, so only the part before the tab is passed.
        QAction* action = controller->menuBar()->item(menu, text.section(u'\t', 0, 0));
        ASSERT_NE(action, nullptr);
        // associatedObjects lists what the action was added to; the first entry must be the
        // SymbolShortcutMenu that draws the label and the key together.
        auto* owner = qobject_cast<SymbolShortcutMenu*>(action->associatedObjects().constFirst());
        ASSERT_NE(owner, nullptr);
        // The expected text is the label, a tab, then the key; About has no key, so its label
        // stands alone.
        EXPECT_EQ(owner->displayedText(action), text);
    }
}

TEST_F(MainMenuBarTest, ApplicationItemsAndKeysReachTheirActions)
{
    MainMenuBar* menu = controller->menuBar();
    menu->item(QStringLiteral("Kestrova"), QStringLiteral("About Kestrova"))->trigger();
    EXPECT_EQ(controller->model().tab(), MainTab::about);
    // Settings is reached through the key rather than a trigger, which proves Ctrl+, is bound.
    QTest::keyClick(controller->window(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(controller->model().tab(), MainTab::settings);
    QTest::keyClick(controller->window(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(controller->window(), Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    QAction* closeAll = menu->item(QStringLiteral("Kestrova"), QStringLiteral("Close All Windows"));
    ASSERT_NE(closeAll, nullptr);
    closeAll->trigger();
    // "close all" appears twice: once from Ctrl+Shift+W and once from the direct trigger.
    EXPECT_EQ(calls, (QStringList{"about", "settings", "quit", "close all", "close all"}));
    EXPECT_TRUE(controller->window()->isVisible()) << "Ctrl+Shift+W is not the Window menu's Close";
}

TEST_F(MainMenuBarTest, WindowItemsCloseAndMinimiseTheActiveWindow)
{
    QWidget* window = controller->window();
    controller->menuBar()->item(QStringLiteral("Window"), QStringLiteral("Minimize"))->trigger();
    EXPECT_TRUE(window->isMinimized());
    // show restores the minimised window before the key test.
    controller->show(MainTab::welcome);
    EXPECT_FALSE(window->isMinimized());
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    // The controller records the close in a later turn, so settle runs before wasClosedByUser is
    // read.
    settle();
    EXPECT_TRUE(controller->wasClosedByUser());
}

// Keys held down before the window came forward repeat into it: they neither
// close nor minimise it. A chord pressed in it does.
TEST_F(MainMenuBarTest, AChordHeldFromBeforeTheWindowCameForwardLeavesItOpen)
{
    QWidget* window = controller->window();
    for (const Qt::Key key : {Qt::Key_W, Qt::Key_M}) {
        controller->show(MainTab::welcome);
        QApplication::setActiveWindow(window);
        // The repeated press of a held Ctrl+W: W comes with Ctrl down, Ctrl's
        // own press went to another window.
        QTest::simulateEvent(window, true, key, Qt::ControlModifier, QString(), false);
        QTest::simulateEvent(window, false, key, Qt::ControlModifier, QString(), false);
        EXPECT_TRUE(window->isVisible()) << key;
        EXPECT_FALSE(window->isMinimized()) << key;
    }
    // Ctrl released and pressed again: that Ctrl+W is the user's.
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());

    // A new activation forgets a Ctrl pressed before it.
    controller->show(MainTab::welcome);
    QApplication::setActiveWindow(window);
    QTest::keyPress(window, Qt::Key_Control);
    QWidget other;
    other.show();
    // Moving activation away and back is what must drop the Ctrl press recorded above.
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(window);
    QTest::simulateEvent(window, true, Qt::Key_W, Qt::ControlModifier, QString(), false);
    EXPECT_TRUE(window->isVisible());
    // Releases the Ctrl pressed earlier so it is not left held for later events.
    QTest::keyRelease(window, Qt::Key_Control);
}

TEST_F(MainMenuBarTest, TheWindowMenuListsTheOpenWindowsAndBringsOneBack)
{
    QWidget* window = controller->window();
    // Index 2 is the Window menu, the third in the order layout() reports.
    QMenu* windowMenu = controller->menuBar()->actions().at(2)->menu();
    ASSERT_NE(windowMenu, nullptr);
    const auto windowLine = [this] { return layout().at(2); };

    // The list of windows is built as the menu is about to open, so each check emits aboutToShow
    // first.
    emit windowMenu->aboutToShow();
    EXPECT_EQ(windowLine(), QStringLiteral("Window: Close [Ctrl+W], Minimize [Ctrl+M], -, Kestrova"));
    QAction* listed = controller->menuBar()->item(QStringLiteral("Window"), QStringLiteral("Kestrova"));
    ASSERT_NE(listed, nullptr);
    // The controller's own window is the active one, so it carries the check mark.
    EXPECT_TRUE(listed->isChecked());

    // A minimised window stays listed, and choosing it brings it back.
    controller->menuBar()->item(QStringLiteral("Window"), QStringLiteral("Minimize"))->trigger();
    ASSERT_TRUE(window->isMinimized());
    emit windowMenu->aboutToShow();
    EXPECT_EQ(windowLine(), QStringLiteral("Window: Close [Ctrl+W], Minimize [Ctrl+M], -, Kestrova"));
    controller->menuBar()->item(QStringLiteral("Window"), QStringLiteral("Kestrova"))->trigger();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());

    // A closed window is not; nor are panels and dialogs.
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.setWindowTitle(QStringLiteral("Kestrova Shelf"));
    panel.show();
    window->close();
    emit windowMenu->aboutToShow();
    // With the main window closed and only a tool panel shown, both the window entry and its
    // separator are gone.
    EXPECT_EQ(windowLine(), QStringLiteral("Window: Close [Ctrl+W], Minimize [Ctrl+M]"));
}

TEST_F(MainMenuBarTest, EditItemsWorkInTheFocusedTextField)
{
    QWidget* window = controller->window();
    // Parented to the window, which owns and deletes it.
    auto* field = new QLineEdit(window);
    field->setText(QStringLiteral("kestrova"));
    field->show();
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    MainMenuBar* menu = controller->menuBar();
    // Triggers the Edit item by its label; the action must act on whichever widget has focus.
    auto choose = [&](const char* item) { menu->item(QStringLiteral("Edit"), QString::fromLatin1(item))->trigger(); };

    choose("Select All");
    EXPECT_EQ(field->selectedText(), QStringLiteral("kestrova"));
    choose("Cut");
    EXPECT_EQ(field->text(), QString());
    // Cut takes the selected text out of the field and puts it on the system clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kestrova"));
    choose("Undo");
    EXPECT_EQ(field->text(), QStringLiteral("kestrova"));
    choose("Redo");
    EXPECT_EQ(field->text(), QString());
    choose("Paste");
    EXPECT_EQ(field->text(), QStringLiteral("kestrova"));
    field->selectAll();
    field->setText(QStringLiteral("copy me"));
    field->selectAll();
    choose("Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copy me"));

    // Without a text field in focus the commands do nothing.
    field->clearFocus();
    // Focus moves to the window itself, so no text field is the focus widget.
    window->setFocus();
    choose("Paste");
    EXPECT_EQ(field->text(), QStringLiteral("copy me"));
}

TEST_F(MainMenuBarTest, TheOpenEditMenuOffersWhatTheFocusedFieldCanDoNow)
{
    QWidget* window = controller->window();
    auto* field = new QLineEdit(window);
    field->show();
    QMenu* edit = controller->menuBar()->actions().at(1)->menu();
    // Opening the menu enables only what the focused field can do, and aboutToHide restores the
    // items, so each reading is taken between the two.
    const auto offered = [&] {
        emit edit->aboutToShow();
        QStringList enabled;
        for (QAction* item : edit->actions())
            if (!item->isSeparator() && item->isEnabled()) enabled << item->text();
        emit edit->aboutToHide();
        return enabled.join(QStringLiteral(", "));
    };

    struct Case {
        const char* state;
        std::function<void()> arrange;
        const char* offered;
    };
    // The cases run in order and each builds on the state the last one left: focus, text and
    // selection carry over.
    const QList<Case> cases{
        {"no field in focus", [&] { window->setFocus(); }, ""},
        {"an empty field", [&] { field->setFocus(); }, "Paste"},
        {"typed text",
         [&] {
             field->setFocus();
             QTest::keyClicks(field, QStringLiteral("abc"));
         },
         "Undo, Paste, Select All"},
        {"a selection",
         [&] {
             // QLineEdit::setText clears the undo history, so Undo is not offered in this case.
             field->setText(QStringLiteral("abc"));
             field->selectAll();
         },
         "Cut, Copy, Paste, Select All"},
        {"a selection in a read-only field", [&] { field->setReadOnly(true); }, "Copy, Select All"},
        {"a selection in a password field",
         [&] {
             field->setReadOnly(false);
             // A password field neither cuts nor copies, so only Paste and Select All remain.
             field->setEchoMode(QLineEdit::Password);
             field->selectAll();
         },
         "Paste, Select All"},
    };
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_EQ(offered(), QString::fromLatin1(c.offered)) << c.state;
    }
    // Closed, the menu leaves every key to whatever has the focus.
    for (QAction* item : edit->actions())
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
}

} // namespace
