/*
 * Tests the welcome page inside the main window fixture. The fixture supplies the store, the
 * settings, the accessibility status and window visibility the page reads, and counters such as
 * statusReads, prompts and shelfOpenings. The cases cover the accessibility card for each status,
 * when that status is read again, the history count and the shelf shortcut's keycaps as the
 * settings change, and the updates card with and without a backend. They also cover the quick
 * start steps and the two actions, and the way the page's gaps shrink so both actions fit the
 * fixed-size window without scrolling.
 */
#include "UI/MainWindow/Welcome/WelcomeView.h"
#include "Core/Models/KestrovaConstants.h"
#include "Core/Settings/CarbonModifiers.h"
#include "UI/MainWindow/Brand/KeycapChip.h"
#include "UI/MainWindow/Brand/MainButton.h"
#include "UI/MainWindow/Brand/ToggleSwitch.h"
#include "UI/MainWindow/Welcome/QuickStartStep.h"
#include "UI/MainWindow/Welcome/WelcomeStatusCard.h"
#include "ui/MainWindowFixture.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

class WelcomeViewTest : public MainWindowFixture {
  protected:
    // Builds the page from the fixture's services around the given updater and gives it a 580 x
    // 540 size to lay out in.
    std::unique_ptr<WelcomeView> makeView(UpdaterService& service)
    {
        auto view = std::make_unique<WelcomeView>(services(service));
        view->resize(580, 540);
        return view;
    }

    // The footer's buttons and texts, in order.
    static QStringList footerTexts(const WelcomeStatusCard* card)
    {
        QStringList texts;
        // A card with no footer widget gives an empty list, as the granted case expects.
        if (!card->footer()) return texts;
        // Descendants come in findChildren order; widgets that are neither buttons nor labels add
        // nothing to the list.
        for (QWidget* child : card->footer()->findChildren<QWidget*>()) {
            if (auto* button = qobject_cast<QPushButton*>(child)) texts << QStringLiteral("button: ") + button->text();
            if (auto* label = qobject_cast<QLabel*>(child)) texts << label->text();
        }
        return texts;
    }

    // Returns the first descendant of the given type whose text matches exactly, or null when none
    // does.
    template <typename Button> static Button* button(QWidget* root, const QString& text)
    {
        for (Button* candidate : root->findChildren<Button*>())
            if (candidate->text() == text) return candidate;
        return nullptr;
    }
};

TEST_F(WelcomeViewTest, AccessibilityCardShowsEachStatusWithItsTextsAndFix)
{
    const QString neededText = QStringLiteral("Needed so Kestrova can paste for you instead of just copying.");
    const QString xtest = QStringLiteral("Start the X server with its XTEST extension.");
    // Made once so the same status can supply its own explanation as the expected detail text.
    const AccessibilityStatus stale = AccessibilityStatus::stale(QStringLiteral("1.3 (40)"));
    struct Case {
        const char* name;
        AccessibilityStatus status;
        QString symbol;
        QString detail;
        QStringList footer;
    };
    // Every status except granted shows Check Again in the footer. Only not granted adds the XTEST
    // hint, and possibly stale joins the shared text and its own explanation with a space.
    const QList<Case> cases{
        {"granted",
         AccessibilityStatus::granted(),
         "checkmark.circle.fill",
         "Kestrova can paste straight into the app you were using.",
         {}},
        {"not granted",
         AccessibilityStatus::notGranted(),
         "exclamationmark.triangle.fill",
         neededText,
         {"button: Check Again", xtest}},
        {"possibly stale",
         AccessibilityStatus::possiblyStale(),
         "exclamationmark.triangle.fill",
         neededText + u' ' + *AccessibilityStatus::possiblyStale().explanation(),
         {"button: Check Again"}},
        {"stale", stale, "exclamationmark.triangle.fill", *stale.explanation(), {"button: Check Again"}},
    };
    auto view = makeView(updater);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // status is the fixture's answer to accessibility reads; refreshAccessibility reads it
        // straight away, so the card updates within this iteration.
        status = c.status;
        view->refreshAccessibility();
        const WelcomeStatusCard* card = view->accessibilityCard();
        EXPECT_EQ(view->accessibility(), c.status);
        EXPECT_EQ(card->title(), QStringLiteral("Accessibility"));
        EXPECT_EQ(card->symbol(), c.symbol);
        // Granted tints the card green #34c759; every other status tints it orange #ff9500.
        EXPECT_EQ(card->tint().name(), c.status.isGranted() ? "#34c759" : "#ff9500");
        EXPECT_EQ(card->detail(), c.detail);
        EXPECT_EQ(footerTexts(card), c.footer);
        // No detail may refer to System Settings.
        EXPECT_FALSE(card->detail().contains(QStringLiteral("System Settings")));
    }

    // Two stale statuses naming different builds differ.
    status = AccessibilityStatus::stale(QStringLiteral("1.3 (41)"));
    // A stale status naming another build must show that build, not keep the earlier text.
    view->refreshAccessibility();
    EXPECT_TRUE(view->accessibilityCard()->detail().contains(QStringLiteral("1.3 (41)")));

    // "Check Again", the prominent button (filled with the accent colour),
    // asks the system and reads the answer at once.
    QPushButton* checkAgain = button<QPushButton>(view->accessibilityCard()->footer(), QStringLiteral("Check Again"));
    ASSERT_NE(checkAgain, nullptr);
    // "Prominent" is checked as the button's Button palette colour matching the view's Highlight.
    EXPECT_EQ(checkAgain->palette().color(QPalette::Button), view->palette().color(QPalette::Highlight));
    // Counting reads from here shows that the click itself reads the status again, besides sending
    // one prompt.
    const int reads = statusReads;
    status = AccessibilityStatus::granted();
    checkAgain->click();
    EXPECT_EQ(prompts, 1);
    EXPECT_GT(statusReads, reads);
    EXPECT_EQ(view->accessibility(), AccessibilityStatus::granted());
}

TEST_F(WelcomeViewTest, TheStatusStartsNotGrantedAndFollowsThePermissionWhileTheWindowIsShown)
{
    auto view = makeView(updater);
    // Before any refresh the page reports not granted without reading the status at all.
    EXPECT_EQ(view->accessibility(), AccessibilityStatus::notGranted()) << "until the first refresh";
    EXPECT_EQ(statusReads, 0);
    // Showing the page reads the status, and the fixture's status starts out granted.
    view->show();
    EXPECT_EQ(view->accessibility(), AccessibilityStatus::granted()) << "read when the page comes on screen";

    // Revoked while the window is visible: the next tick turns the card orange.
    status = AccessibilityStatus::notGranted();
    view->refreshTick();
    EXPECT_EQ(view->accessibilityCard()->symbol(), QStringLiteral("exclamationmark.triangle.fill"));

    // Ticks while the window is hidden read nothing.
    windowVisible = false;
    // windowVisible false makes the tick skip its read, so the change to granted stays unseen.
    status = AccessibilityStatus::granted();
    const int reads = statusReads;
    view->refreshTick();
    EXPECT_EQ(statusReads, reads);
    EXPECT_EQ(view->accessibility(), AccessibilityStatus::notGranted());
    // Coming back to the program reads it.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(view->accessibility(), AccessibilityStatus::granted());

    // The page's polling timer must be running with a 1500 ms interval.
    auto* timer = view->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1500);
}

TEST_F(WelcomeViewTest, HistoryCountFollowsTheStoreAndLeavesPinboardCopiesOut)
{
    auto view = makeView(updater);
    EXPECT_EQ(view->historyCard()->detail(),
              QStringLiteral("Unlimited by default — trim it in Settings whenever you like."));
    // The number and the words are separate texts; the words switch between "item" and "items" at
    // a count of 1.
    EXPECT_EQ(view->historyCountText() + u' ' + view->historyCountWords(), QStringLiteral("0 items captured"));
    const ClipboardItem first = captured(QStringLiteral("first"));
    store.addCapturedItem(first);
    EXPECT_EQ(view->historyCountText() + u' ' + view->historyCountWords(), QStringLiteral("1 item captured"));
    store.addCapturedItem(captured(QStringLiteral("second")));
    EXPECT_EQ(view->historyCountText() + u' ' + view->historyCountWords(), QStringLiteral("2 items captured"));
    const Pinboard board = store.createPinboard(QStringLiteral("Keep"), QStringLiteral("blue"));
    // Putting a captured item on a pinboard must not raise the count above 2.
    store.addItems({first.id}, board.id);
    EXPECT_EQ(view->historyCountText(), QStringLiteral("2"));
    store.clearHistory();
    EXPECT_EQ(view->historyCountText() + u' ' + view->historyCountWords(), QStringLiteral("0 items captured"));
}

TEST_F(WelcomeViewTest, ShelfShortcutShowsTheStoredKeysAndFollowsTheSettings)
{
    using namespace CarbonModifiers;
    // One cap per key, as the desktop names them.
    const QList<std::tuple<quint32, quint32, QStringList>> table{
        {9, command | shift, {"Ctrl", "Shift", "V"}},
        {49, control | option, {"Super", "Alt", "Space"}},
        {200, command, {"Ctrl", "Alt", "V"}}, // no name for the key: the default shortcut
        {9, command | option, {"Ctrl", "Alt", "V"}},
    };
    // Table rows hold a key code, Carbon modifier bits and the expected caps. command shows as
    // Ctrl, option as Alt and control as Super, and key code 200 has no name, so the default Ctrl
    // Alt V shows.
    auto view = makeView(updater);
    for (const auto& [key, modifiers, expected] : table) {
        settings.setHotkeyKeyCode(key);
        settings.setHotkeyModifiers(modifiers);
        const QStringList& wanted = expected;
        // The step follows the settings change, possibly later, so it is polled for up to a
        // second.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->shelfStep()->keys() == wanted; }, 1000))
            << key << ' ' << modifiers << ": " << view->shelfStep()->keys().join(u' ').toStdString();
        // The KeycapChip texts are read as well, so what is drawn must match the keys the step
        // reports.
        QStringList caps;
        for (const KeycapChip* chip : view->shelfStep()->findChildren<KeycapChip*>())
            caps << chip->text();
        EXPECT_EQ(caps, expected);
    }
}

TEST_F(WelcomeViewTest, UpdatesCardWithoutAndWithAnUpdater)
{
    auto plain = makeView(updater);
    EXPECT_EQ(plain->updatesCard()->title(), QStringLiteral("Auto-updates"));
    EXPECT_EQ(plain->updatesCard()->detail(),
              QStringLiteral("Updates come with a newer package or build of Kestrova."));
    // Without a backend the card has no footer at all.
    EXPECT_EQ(plain->updatesCard()->footer(), nullptr);

    // The fake backend starts with automatic checks off, so the toggle starts unchecked.
    FakeUpdaterBackend backend(false);
    UpdaterService packaged(QStringLiteral("1.4.0"), QStringLiteral("local.kestrova"),
                            QStringLiteral("https://updates.kestrova.app/appcast.xml"), &backend);
    auto view = makeView(packaged);
    EXPECT_EQ(view->updatesCard()->detail(), QStringLiteral("New versions come from updates.kestrova.app and are "
                                                            "signature-checked before they install."));
    // A switch beside its label, inside the card's footer.
    auto* toggle = qobject_cast<ToggleSwitch*>(view->updatesToggle());
    ASSERT_NE(toggle, nullptr);
    // The toggle must sit inside the card's footer, next to a label with the same text as its
    // accessible name.
    EXPECT_TRUE(view->updatesCard()->footer()->isAncestorOf(toggle));
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Check automatically"));
    const QLabel* label = view->updatesCard()->footer()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Check automatically"));
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    EXPECT_TRUE(backend.automaticallyChecksForUpdates());
    // The framework's own change shows when the card comes on screen again.
    backend.changeFromFramework(false);
    // The framework turned checks back off; showing the view again must read that, polled because
    // the update may come after show returns.
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toggle->isChecked(); }, 1000));
}

TEST_F(WelcomeViewTest, QuickStartAndActions)
{
    auto view = makeView(updater);
    QStringList steps;
    for (const QuickStartStep* step : view->findChildren<QuickStartStep*>())
        steps << step->keys().join(u' ');
    // With the default shelf shortcut the middle step shows Ctrl Alt V.
    EXPECT_EQ(steps, (QStringList{"Ctrl C", "Ctrl Alt V", "Return"})); // the default shelf shortcut
    // The page ends 24 below the actions.
    view->resize(580, 400);
    view->show();
    // Wrapped texts settle their heights over a few layout passes.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    const MainButton* open = button<MainButton>(view.get(), QStringLiteral("Open the Shelf"));
    const QWidget* content = view->widget();
    // The bottom edge of the Open the Shelf button, mapped into the content widget, must sit
    // exactly 24 pixels above the content's bottom.
    EXPECT_EQ(content->height() - open->mapTo(content, QPoint(0, open->height())).y(), 24);
    button<MainButton>(view.get(), QStringLiteral("Open the Shelf"))->click();
    EXPECT_EQ(shelfOpenings, 1);
    button<MainButton>(view.get(), QStringLiteral("View Documentation"))->click();
    // View Documentation opens the documentation URL through the fixture's workspace.
    EXPECT_EQ(workspace.openedURLs, QList<QUrl>{KestrovaConstants::documentationURL()});
}

// In the main window at its fixed size, with the desktop's font (DejaVu
// Sans on Debian, wider than the design's), the page shows everything down
// to its two actions without scrolling, with direct paste working or not.
TEST_F(WelcomeViewTest, BothActionsAreWholeInTheWindowAtItsSize)
{
    // Both statuses are tried, since the not granted card carries an extra footer line and the
    // page is taller.
    for (const AccessibilityStatus& shown : {AccessibilityStatus::granted(), AccessibilityStatus::notGranted()}) {
        status = shown;
        std::unique_ptr<MainWindowController> controller = makeController();
        controller->configure(&store, {});
        controller->show(MainTab::welcome);
        QWidget* window = controller->window();
        // The window has a fixed 780 x 540 size.
        ASSERT_EQ(window->size(), QSize(780, 540));
        WelcomeView* page = nullptr;
        // The page may appear only after show returns, so it is waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (page = window->findChild<WelcomeView*>()) != nullptr; }));
        auto whole = [&](const QString& text) {
            const QWidget* action = button<MainButton>(page, text);
            // An action counts as whole when its full rectangle, mapped into the viewport, lies
            // inside the viewport.
            return action && page->viewport()->rect().contains(
                                 QRect(action->mapTo(page->viewport(), QPoint(0, 0)), action->size()));
        };
        // Wrapped texts settle their heights over a few layout passes.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // Both actions must be whole and the scroll bar's maximum must be 0, meaning nothing
            // needs scrolling.
            return whole(QStringLiteral("Open the Shelf")) && whole(QStringLiteral("View Documentation")) &&
                   page->verticalScrollBar()->maximum() == 0;
        })) << "granted: "
            << shown.isGranted() << ", squeezed " << page->squeezed() << ", scrolls "
            << page->verticalScrollBar()->maximum() << " content " << page->widget()->height() << " viewport "
            << page->viewport()->height() << "x" << page->viewport()->width();
    }
}

// The gaps give way only as far as the window needs.
TEST_F(WelcomeViewTest, TheGapsKeepTheirSizeWhereThePageHasRoom)
{
    auto view = makeView(updater);
    view->resize(580, 900);
    view->show();
    QCoreApplication::processEvents();
    // At 900 high nothing is squeezed and the content fits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->squeezed() == 0 && view->widget()->height() <= 900; }));
    // 22 is the gap between sections when nothing is squeezed.
    EXPECT_EQ(view->widget()->layout()->spacing(), 22);

    view->resize(580, 540);
    // At 540 high the page squeezes, never past mostSqueezed, and the gap drops below 22.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->squeezed() > 0; }));
    EXPECT_LE(view->squeezed(), WelcomeView::mostSqueezed);
    EXPECT_LT(view->widget()->layout()->spacing(), 22);
}

} // namespace
