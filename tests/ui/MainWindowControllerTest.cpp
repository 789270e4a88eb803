/*
 * Tests the main window controller's lifecycle: it refuses to show before configure, builds one
 * window and reuses it, switches the activation policy between regular and accessory as titled
 * windows come and go, reopens on the right tab, and swaps the shelf callback. Each test starts
 * from a controller made by the fixture, and configure() hands it the real store and a callback
 * that counts shelf openings. Policy changes are read from the fake activation policy, and settle
 * runs deferred handlers before each such check.
 */
#include "UI/MainWindow/About/AboutView.h"
#include "UI/MainWindow/Brand/MainButton.h"
#include "UI/MainWindow/Welcome/WelcomeView.h"
#include "ui/MainWindowFixture.h"

#include <QTest>
#include <QWidget>

namespace {

using Policy = ActivationPolicy::Policy;

class MainWindowControllerTest : public MainWindowFixture {
  protected:
    std::unique_ptr<MainWindowController> controller = makeController();

    void configure()
    {
        controller->configure(&store, [this] { ++shelfOpenings; });
    }
};

TEST_F(MainWindowControllerTest, AShowBeforeConfigureIsRefusedWithOneLogLineAndNothingElse)
{
    // Asked to show before configure: the request is logged and dropped.
    controller->show(MainTab::settings);
    EXPECT_EQ(log.lines(),
              QStringList{"[Kestrova] main window requested before configure(store:openShelf:); ignoring"});
    EXPECT_EQ(controller->window(), nullptr);
    EXPECT_TRUE(policy.transitions.isEmpty());
    EXPECT_EQ(controller->model().tab(), MainTab::welcome);
    // The controller is the shared instance as soon as it is constructed, with no configure
    // needed.
    EXPECT_EQ(MainWindowController::shared(), controller.get());
}

TEST_F(MainWindowControllerTest, OneWindowIsBuiltPlacedOnceAndKeptAcrossShowsAndCloses)
{
    configure();
    controller->show(MainTab::welcome);
    QWidget* window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(780, 540));
    // Equal minimum and maximum sizes fix the window at 780 by 540.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrova"));
    EXPECT_TRUE(controller->hasBeenPositioned());
    // There is exactly one transition, to regular, when the window first appears.
    EXPECT_EQ(policy.transitions, QList<Policy>{Policy::regular});
    EXPECT_NE(qobject_cast<WelcomeView*>(controller->view()->page()), nullptr);

    // The user moves it and closes it; a menu shows it again, on another page.
    window->move(window->pos() + QPoint(40, 30));
    const QPoint moved = window->pos();
    window->close();
    settle();
    EXPECT_TRUE(controller->wasClosedByUser());
    EXPECT_EQ(policy.current, Policy::accessory);
    controller->show(MainTab::about);
    // The same widget comes back at the spot the user moved it to, because placement happens only
    // once.
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(window->pos(), moved);
    EXPECT_FALSE(controller->wasClosedByUser());
    EXPECT_EQ(controller->model().tab(), MainTab::about);
    EXPECT_NE(qobject_cast<AboutView*>(controller->view()->page()), nullptr);
    EXPECT_EQ(policy.current, Policy::regular);
}

TEST_F(MainWindowControllerTest, OnlyOrdinaryTitledWindowsKeepTheProgramRegular)
{
    configure();
    controller->show(MainTab::welcome);
    QWidget other; // another ordinary window of the program
    other.setWindowTitle(QStringLiteral("Other"));
    other.show();
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.show();

    controller->window()->close();
    settle();
    // other is an ordinary titled window, so it keeps the program regular after the main window
    // closes.
    EXPECT_EQ(policy.current, Policy::regular) << "another titled window is on screen";
    other.close();
    settle();
    EXPECT_EQ(policy.current, Policy::accessory) << "a panel never counts";

    // A panel becoming active never makes the program regular; a titled window does.
    QEvent activate(QEvent::WindowActivate);
    // A synthetic activation is enough to test the rule; the panel is a Tool window.
    QCoreApplication::sendEvent(&panel, &activate);
    settle();
    EXPECT_EQ(policy.current, Policy::accessory);
    other.show();
    QCoreApplication::sendEvent(&other, &activate);
    settle();
    EXPECT_EQ(policy.current, Policy::regular);
    other.hide();

    // Closing a panel while nothing titled is visible returns to accessory.
    panel.close();
    settle();
    EXPECT_EQ(policy.current, Policy::accessory);
}

TEST_F(MainWindowControllerTest, OrderingOutIsNoCloseAndReopenFollowsTheRule)
{
    configure();
    // With no window yet, reopen falls back to Welcome.
    controller->reopen(); // before any window: Welcome
    EXPECT_EQ(controller->model().tab(), MainTab::welcome);
    controller->show(MainTab::about);
    // The window is hidden rather than closed, so it is ordered out, not closed by the user.
    controller->window()->hide(); // ordered out, as "Open the Shelf" does
    settle();
    EXPECT_FALSE(controller->wasClosedByUser());
    EXPECT_EQ(policy.current, Policy::regular) << "the taskbar entry stays until a window closes";
    controller->reopen();
    EXPECT_EQ(controller->model().tab(), MainTab::about);
    EXPECT_TRUE(controller->window()->isVisible());

    controller->window()->close();
    settle();
    // After a user close, reopen starts over on Welcome instead of the last tab.
    controller->reopen();
    EXPECT_EQ(controller->model().tab(), MainTab::welcome);
}

TEST_F(MainWindowControllerTest, ASecondConfigureReachesTheOpenShelfButtonOfTheExistingWindow)
{
    configure();
    controller->show(MainTab::welcome);
    int laterOpenings = 0;
    controller->configure(&store, [&] { ++laterOpenings; });
    MainButton* openShelf = nullptr;
    // The button is found by its label among the window's MainButton children.
    for (MainButton* button : controller->window()->findChildren<MainButton*>())
        if (button->text() == QStringLiteral("Open the Shelf")) openShelf = button;
    ASSERT_NE(openShelf, nullptr);
    openShelf->click();
    EXPECT_EQ(laterOpenings, 1);
    // Once replaced, the first callback is no longer called.
    EXPECT_EQ(shelfOpenings, 0);
}

} // namespace
