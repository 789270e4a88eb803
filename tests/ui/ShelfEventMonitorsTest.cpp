// Clicks while the shelf is shown: inside it, in its child windows and on
// the tray icon they leave it alone; anywhere else they hide it.
#include "UI/Shelf/Panel/ShelfEventMonitors.h"
#include "ui/ShelfFixture.h"

#include <QMouseEvent>
#include <QWindow>

namespace {

class ShelfEventMonitorsTest : public ShelfFixture {
  protected:
    // A press in one of this program's windows, the pointer at that global point.
    void pressIn(QWidget& window, QPoint global)
    {
        layout.pointer = global;
        const QPointF local = global - window.geometry().topLeft();
        QMouseEvent event(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &event);
    }
    // A press in another program.
    void clickElsewhere(QPoint global)
    {
        layout.pointer = global;
        globalMouse.click();
    }
};

TEST_F(ShelfEventMonitorsTest, MonitorsWatchFromTheEndOfShowToTheStartOfHide)
{
    make(texts({"one"}));
    EXPECT_FALSE(globalMouse.isWatching());
    controller->show();
    EXPECT_TRUE(globalMouse.isWatching()) << "already during the slide-up";
    EXPECT_TRUE(controller->eventMonitors().isInstalled());
    controller->hide();
    EXPECT_FALSE(globalMouse.isWatching());
    EXPECT_FALSE(controller->eventMonitors().isInstalled());

    // A show during the slide-down watches again, once.
    controller->show();
    EXPECT_TRUE(globalMouse.isWatching());
    finishSlide();
    clickElsewhere(QPoint(10, 10));
    EXPECT_TRUE(controller->isHiding());
    finishSlide();
    EXPECT_FALSE(panel().isVisible());
    clickElsewhere(QPoint(10, 10)); // nobody listens
}

TEST_F(ShelfEventMonitorsTest, ClicksInsideTheShelfItsChildWindowsAndOnTheTrayIconLeaveItShown)
{
    make(texts({"one"}));
    showAndSettle();
    const QRect shelf = panel().geometry();
    statusItem = QRect(1800, 0, 24, 24);

    pressIn(panel(), shelf.center());
    EXPECT_TRUE(controller->isShown()) << "in the shelf";

    QWidget editor(&panel(), Qt::Tool);
    editor.setGeometry(200, 100, 300, 200);
    editor.show();
    pressIn(editor, QPoint(250, 150));
    EXPECT_TRUE(controller->isShown()) << "in a child window of the shelf";

    QWidget tray(nullptr, Qt::Tool);
    tray.setGeometry(statusItem);
    tray.show();
    pressIn(tray, QPoint(1801, 1));
    EXPECT_TRUE(controller->isShown()) << "on the tray icon";
    clickElsewhere(QPoint(1825, 25));
    EXPECT_TRUE(controller->isShown()) << "within 2 points of the tray icon";
    clickElsewhere(shelf.topLeft() + QPoint(5, 5));
    EXPECT_TRUE(controller->isShown()) << "over the shelf's frame";
}

TEST_F(ShelfEventMonitorsTest, AClickElsewhereHidesTheShelfAndTheTrayIconDoesNotReopenItAtOnce)
{
    struct Case {
        const char* name;
        bool inOwnWindow;
    };
    for (const Case& c : {Case{"another program", false}, Case{"another window of this program", true}}) {
        make(texts({"one"}));
        statusItem = QRect(1800, 0, 24, 24);
        showAndSettle();
        QWidget other(nullptr, Qt::Tool);
        other.setGeometry(100, 100, 200, 200);
        other.show();
        if (c.inOwnWindow)
            pressIn(other, QPoint(150, 150));
        else
            clickElsewhere(QPoint(150, 150));
        EXPECT_TRUE(controller->isHiding()) << c.name;

        // The press that hid it was on its way to the tray icon's own action.
        clock.advance(0.3);
        controller->toggleFromStatusItem();
        finishSlide();
        EXPECT_FALSE(panel().isVisible()) << c.name;
        clock.advance(0.5);
        controller->toggleFromStatusItem();
        EXPECT_TRUE(controller->isShown()) << c.name;
        controller.reset();
    }
}

} // namespace
