// The shelf among the program's other windows and the desktop's: its
// windows are panels to the desktop, another window of the program in front
// hides it, and the main window's open-shelf action waits for the window
// that comes forward once the main window is gone.
#include "Core/AppNotifications.h"
#include "UI/Shelf/Confirmation/CopyHUDController.h"
#include "UI/Shelf/Confirmation/CopyHUDPanel.h"
#include "ui/ShelfFixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {

class PanelControllerWindowsTest : public ShelfFixture {
  protected:
    // What a window manager reports once it puts a window forward.
    void announce(const RunningApplication& application)
    {
        workspace.frontmost = application;
        emit workspaceNotifications.didActivateApplication(application);
    }
    RunningApplication ownWindow() const
    {
        return RunningApplication{workspace.ownProcessIdentifier, QStringLiteral("local.kestrova"),
                                  QStringLiteral("Kestrova"), 0x3c00004};
    }
    // Runs until the widget's window is the focus window (the offscreen
    // platform activates at once, on the next turn at the latest).
    static bool activate(QWidget& widget)
    {
        widget.activateWindow();
        QCoreApplication::processEvents();
        return QGuiApplication::focusWindow() == widget.windowHandle();
    }
};

TEST_F(PanelControllerWindowsTest, TheShelfAndTheCardAreMarkedAsPanelsBeforeEveryShow)
{
    make(texts({"one"}));
    using Marks = QList<std::pair<quint64, PanelRole>>;
    showAndSettle();
    const quint64 shelf = quint64(panel().winId());
    EXPECT_EQ(workspace.windowsMarkedAsPanels, (Marks{{shelf, PanelRole::shelf}}));

    // Brought back during its slide-down it was never hidden: nothing to mark.
    controller->hide();
    controller->show();
    EXPECT_EQ(workspace.windowsMarkedAsPanels.size(), 1);
    controller->hide();
    finishSlide();
    controller->show();
    EXPECT_EQ(workspace.windowsMarkedAsPanels, (Marks{{shelf, PanelRole::shelf}, {shelf, PanelRole::shelf}}));

    // A card's Copy shows the confirmation card, a notification.
    emit AppNotifications::shared().kestrovaDidCopyItem(texts({"one"}).first());
    ASSERT_NE(controller->copyHUD().panel(), nullptr);
    const quint64 card = quint64(controller->copyHUD().panel()->winId());
    ASSERT_EQ(workspace.windowsMarkedAsPanels.size(), 3);
    EXPECT_EQ(workspace.windowsMarkedAsPanels.last(), std::make_pair(card, PanelRole::notification));
}

TEST_F(PanelControllerWindowsTest, AnotherWindowOfThisProgramInFrontHidesTheShelfItsOwnWindowsDoNot)
{
    struct Case {
        const char* name;
        bool childOfTheShelf;
        bool hides;
    };
    const Case cases[] = {
        {"Settings, the main window", false, true},
        {"the pinboard editor, a window of the shelf's", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(texts({"one"}));
        showAndSettle();
        ASSERT_TRUE(activate(panel()));
        {
            QWidget window(c.childOfTheShelf ? &panel() : nullptr, c.childOfTheShelf ? Qt::Tool : Qt::Window);
            window.setGeometry(200, 100, 300, 200);
            window.show();
            ASSERT_TRUE(activate(window));
            EXPECT_EQ(controller->isHiding(), c.hides);
            EXPECT_EQ(controller->isShown(), !c.hides);
        }
        controller.reset();
    }
}

// The hot key right after the main window showed: the main window's focus
// arrives after the shelf was shown, before the shelf's own.
TEST_F(PanelControllerWindowsTest, TheLateFocusOfAWindowShownBeforeTheShelfLeavesItShown)
{
    make(texts({"one"}));
    QWidget mainWindow(nullptr, Qt::Window);
    mainWindow.setGeometry(200, 100, 300, 200);
    mainWindow.show();
    mainWindow.activateWindow();
    showAndSettle();
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::focusWindow(), panel().windowHandle());
    EXPECT_TRUE(controller->isShown());
}

TEST_F(PanelControllerWindowsTest, OpenedAsItsOwnWindowGoesTheShelfWaitsForTheWindowThatComesForward)
{
    const RunningApplication terminal{77, QStringLiteral("xterm"), QStringLiteral("XTerm"), 0x1400002};
    struct Case {
        const char* name;
        bool announced; // the window manager names another window active
    };
    const int bound = PanelController::handOverFromOwnWindowMs;
    for (const Case& c : {Case{"another window comes forward", true}, Case{"none comes forward", false}}) {
        SCOPED_TRACE(c.name);
        make(texts({"one"}));
        // The main window was in front; it has just been ordered out.
        workspace.frontmost = ownWindow();
        controller->toggleAfterOwnWindowHides();
        scheduler.runDue();
        EXPECT_FALSE(controller->isPanelVisible()) << "not before the hand-over";
        // The program's own windows coming forward do not end the wait.
        announce(ownWindow());
        scheduler.advance(bound / 2);
        EXPECT_FALSE(controller->isPanelVisible());
        workspace.frontmost.reset();
        if (c.announced) {
            announce(terminal);
        } else {
            scheduler.advance(bound - bound / 2 - 1);
            EXPECT_FALSE(controller->isPanelVisible());
            scheduler.advance(1);
        }
        EXPECT_TRUE(controller->isShown());
        EXPECT_EQ(controller->previousApp().has_value(), c.announced);
        if (c.announced) {
            EXPECT_EQ(controller->previousApp(), terminal);
        }

        // The bound passing after the hand-over toggles nothing more.
        scheduler.advance(bound);
        EXPECT_TRUE(controller->isShown());
        controller.reset();
    }
}

} // namespace
