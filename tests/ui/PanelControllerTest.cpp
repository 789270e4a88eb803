/*
 * Tests how PanelController shows and hides the shelf panel: where it lands on the screen under
 * the pointer, how PanelFrames bounds its height, what a show or hide resets, how an interrupted
 * slide reverses or goes on, and which application it records as the paste target. The fixture
 * builds the controller over a real history store, a FakeWorkspace, a notification center and a
 * layout callback that reads the layout member at each call, so a test can swap screens between
 * steps. Slides never run on their own: a test moves them by setting the slide animation's current
 * time, and finishSlide jumps to its end.
 */
#include "UI/Shelf/Panel/PanelController.h"
#include "Core/AppNotifications.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/WorkspaceNotificationCenter.h"
#include "UI/Shelf/Panel/KestrovaPanel.h"
#include "UI/Shelf/Panel/PanelFrames.h"
#include "core/HistoryStoreFixture.h"

#include <QPropertyAnimation>
#include <QSignalSpy>
#include <cmath>
#include <limits>

namespace {

// Lets googletest print QRect values in failure messages as x, y and width x height.
inline void PrintTo(const QRect& rect, std::ostream* os)
{
    *os << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}

// fullHDVisible below starts at y 24 and ends at 24 + 1016 = 1040, 40 px above this frame's bottom
// of 1080.
const QRect fullHD(0, 0, 1920, 1080);
// A 24-point bar on top and a 40-point dock at the bottom.
const QRect fullHDVisible(0, 24, 1920, 1016);

ScreenLayout oneScreen()
{
    // One screen, the pointer at 500,500 on it, and screen index 0 as the main screen.
    return ScreenLayout{{{fullHD, fullHDVisible}}, QPoint(500, 500), 0};
}

RunningApplication editor()
{
    // Identifier 4242 is the one the paste tests mark as terminated to make the editor quit.
    return RunningApplication{4242, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 0x1200001};
}

// A controller over a real store, with the screens, the frontmost
// application and the time in the test's hands. Slides advance only when
// the test moves them.
class PanelControllerTest : public HistoryStoreFixture {
  protected:
    FakeWorkspace workspace;
    WorkspaceNotificationCenter workspaceNotifications;
    // Read through the layout callback at each call, so reassigning it changes the screens the
    // controller sees next.
    ScreenLayout layout = oneScreen();
    // Held by pointer so a test can destroy the controller and check that nothing reacts
    // afterwards.
    std::unique_ptr<PanelController> controller;

    // The editor is frontmost by default, so a show records it as the previous application.
    PanelControllerTest() { workspace.frontmost = editor(); }

    PanelController& make(const QList<ClipboardItem>& items = {})
    {
        // Items are seeded and the store opened before the controller is built, because the
        // constructor dereferences store.
        seed(items);
        open();
        controller = std::make_unique<PanelController>(
            *store, settings,
            PanelController::Platform{workspace, workspaceNotifications, clock, [this] { return layout; }});
        return *controller;
    }

    QRect frame() const { return controller->panel()->geometry(); }
    // False before the first show, when no panel window exists yet.
    bool visible() const { return controller->panel() && controller->panel()->isVisible(); }
    // Moves the running slide to this many milliseconds after its start.
    void slideTo(int ms) { controller->slideAnimation()->setCurrentTime(ms); }
    void finishSlide() { slideTo(PanelController::slideDurationMs); }
    void showAndSettle()
    {
        controller->show();
        finishSlide();
        // A fatal assert here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(controller->isSettled());
    }
};

struct HeightCase {
    const char* name;
    QRect visible;
    double panelHeight;
    int expected;
};

TEST(PanelFramesTest, HeightIsTheSettingBetweenTheFloorAndNinetyPercentOfTheVisibleHeight)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Worked rows: 90 % of 700 is 630; 90 % of 150 is 135, under the 160 floor, so 160 wins; NaN
    // falls to the floor while infinity is cut to 90 % of 1000, which is 900.
    const HeightCase cases[] = {
        {"default on a 1080-tall visible frame", QRect(0, 0, 1920, 1080), 360, 360},
        {"900 on a 700-tall visible frame is cut to 90 %", QRect(0, 0, 1280, 700), 900, 630},
        {"below the floor", QRect(0, 0, 1920, 1080), 100, 160},
        {"negative", QRect(0, 0, 1920, 1080), -50, 160},
        {"floor wins over 90 % of a short frame", QRect(0, 0, 800, 150), 360, 160},
        {"not a number", QRect(0, 0, 1920, 1080), nan, 160},
        {"infinite", QRect(0, 0, 1920, 1000), inf, 900},
    };
    for (const HeightCase& c : cases)
        EXPECT_EQ(PanelFrames::clampedHeight(c.visible, c.panelHeight), c.expected) << c.name;

    // The frame itself never exceeds the visible height.
    EXPECT_EQ(PanelFrames::finalFrame(QRect(10, 50, 800, 150), 160), QRect(10, 50, 800, 150));
    // A frame already below the screen still moves down by a point.
    EXPECT_EQ(PanelFrames::belowScreen(QRect(0, 1100, 100, 100), fullHD), QRect(0, 1101, 100, 100));
}

struct PlacementCase {
    const char* name;
    ScreenLayout layout;
    double panelHeight;
    // Where the slide starts: just below the target screen's full frame.
    QRect offScreen;
    // Where it settles, with its bottom on the visible frame's bottom.
    QRect final;
};

TEST_F(PanelControllerTest, ShelfSlidesUpFromBelowTheScreenUnderThePointerOntoItsVisibleBottomEdge)
{
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 200, 1280, 1024);
    const QRect rightVisible(1920, 200, 1280, 984);
    const ScreenGeometry leftScreen{left, left};
    const ScreenGeometry rightScreen{right, rightVisible};
    // Worked: on oneScreen the visible bottom is 1040, so a 360 panel settles at y 680 after
    // starting at 1080; the right screen starts at 200 + 1024 = 1224 and ends at 200 + 984 - 360 =
    // 824; a 700-tall visible frame caps 900 at 630, ending at 760 - 630 = 130. x 1920 is past the
    // left screen's last column 1919, so that pointer is on the right screen; the third field
    // names the main screen by index, and {} names none, so the first screen is used.
    const PlacementCase cases[] = {
        {"default height, visible frame is the whole screen", ScreenLayout{{leftScreen}, QPoint(10, 10), 0}, 360,
         QRect(0, 1080, 1920, 360), QRect(0, 720, 1920, 360)},
        {"bars above and below", oneScreen(), 360, QRect(0, 1080, 1920, 360), QRect(0, 680, 1920, 360)},
        {"tall setting on a short visible frame",
         ScreenLayout{{{QRect(0, 0, 1280, 800), QRect(0, 60, 1280, 700)}}, QPoint(5, 5), 0}, 900,
         QRect(0, 800, 1280, 630), QRect(0, 130, 1280, 630)},
        {"visible frame lower than the floor",
         ScreenLayout{{{QRect(0, 0, 800, 200), QRect(0, 50, 800, 150)}}, QPoint(5, 5), 0}, 360, QRect(0, 200, 800, 150),
         QRect(0, 50, 800, 150)},
        {"pointer on the second screen", ScreenLayout{{leftScreen, rightScreen}, QPoint(2500, 600), 0}, 360,
         QRect(1920, 1224, 1280, 360), QRect(1920, 824, 1280, 360)},
        {"pointer on no screen: the main one", ScreenLayout{{leftScreen, rightScreen}, QPoint(-400, -400), 1}, 360,
         QRect(1920, 1224, 1280, 360), QRect(1920, 824, 1280, 360)},
        {"pointer on no screen and no main: the first", ScreenLayout{{leftScreen, rightScreen}, QPoint(-1, 5), {}}, 400,
         QRect(0, 1080, 1920, 400), QRect(0, 680, 1920, 400)},
        {"pointer on the right edge belongs to the next screen",
         ScreenLayout{{leftScreen, rightScreen}, QPoint(1920, 600), 0}, 360, QRect(1920, 1224, 1280, 360),
         QRect(1920, 824, 1280, 360)},
    };
    make();
    // The same controller and panel serve every case, so each case ends hidden before the next
    // show.
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        layout = c.layout;
        settings.setPanelHeight(c.panelHeight);
        controller->show();
        ASSERT_TRUE(visible());
        EXPECT_EQ(frame(), c.offScreen);
        // Halfway, x is already final and y lies strictly between start and end, so the panel
        // moves only vertically.
        slideTo(PanelController::slideDurationMs / 2);
        EXPECT_EQ(frame().x(), c.final.x());
        EXPECT_LT(frame().y(), c.offScreen.y());
        EXPECT_GT(frame().y(), c.final.y());
        finishSlide();
        EXPECT_EQ(frame(), c.final);
        EXPECT_TRUE(controller->isSettled());

        controller->hide();
        finishSlide();
        EXPECT_FALSE(visible());
        // The expected hidden y comes from the layout's own target screen, just past its full
        // frame.
        const QRect screen = c.layout.targetScreen()->frame;
        EXPECT_EQ(frame().y(), screen.y() + screen.height()) << "it ends just below its screen";
    }
    // Only the slides move it: the window manager is asked once to keep its window in place.
    EXPECT_EQ(workspace.windowsKeptInPlace, QList<quint64>{quint64(controller->panel()->winId())});
}

TEST_F(PanelControllerTest, ShowSelectsTheFirstItemClosesThePreviewAndRemembersTheFrontApplication)
{
    const ClipboardItem newer = text(QStringLiteral("newer"), t0 + 2);
    const ClipboardItem older = text(QStringLiteral("older"), t0 + 1);
    make({newer, older});
    // The older item is selected and the preview opened so the show has something to reset.
    store->setSelectedItemID(older.id);
    controller->setPreviewShown(true);
    QSignalSpy preview(controller.get(), &PanelController::isPreviewShownChanged);

    EXPECT_EQ(controller->panel(), nullptr) << "no window before the first show";
    controller->show();
    // newer was seeded with the later time and is the first item, so the show selects it.
    EXPECT_EQ(store->selectedItemID(), newer.id);
    EXPECT_FALSE(controller->isPreviewShown());
    ASSERT_FALSE(preview.isEmpty());
    // The last emission carries false, the preview's new state.
    EXPECT_EQ(preview.last().first().toBool(), false);
    EXPECT_EQ(controller->previousApp(), editor());
    EXPECT_FALSE(controller->isSettled()) << "settled only when the slide is done";
    ASSERT_NE(controller->panel()->contentView(), nullptr);
    EXPECT_EQ(controller->panel()->contentView()->geometry(), controller->panel()->rect())
        << "the content fills the panel";

    // A second show while shown changes nothing; the window is built once.
    KestrovaPanel* const window = controller->panel();
    // Re-selecting older before a second show proves that show did not reset the selection again.
    store->setSelectedItemID(older.id);
    controller->show();
    EXPECT_EQ(store->selectedItemID(), older.id);
    EXPECT_EQ(controller->panel(), window);

    // This program in front is no paste target.
    finishSlide();
    controller->hide();
    finishSlide();
    // Own process identifier, no name, window 7: the show clears the previous application rather
    // than keeping the editor from the last show.
    workspace.frontmost = RunningApplication{workspace.ownProcessIdentifier, QStringLiteral("local.kestrova"), {}, 7};
    controller->show();
    EXPECT_FALSE(controller->previousApp().has_value());
    EXPECT_EQ(controller->panel(), window);
}

TEST_F(PanelControllerTest, HideClearsSearchAndSelectionAnnouncesItselfAndOrdersThePanelOut)
{
    make({text(QStringLiteral("one"), t0 + 1)});
    controller->hide(); // nothing to hide yet
    EXPECT_EQ(controller->panel(), nullptr);

    showAndSettle();
    store->setSearchQuery(QStringLiteral("one"));
    controller->setPreviewShown(true);
    controller->setSearchRevealed(true);
    QSignalSpy willHide(&AppNotifications::shared(), &AppNotifications::kestrovaPanelWillHide);
    // Taken while settled; right after hide the frame has not moved, since the slide only moves
    // when the test advances it.
    const QRect shown = frame();

    controller->hide();
    EXPECT_EQ(willHide.count(), 1);
    EXPECT_FALSE(controller->isSettled());
    EXPECT_FALSE(controller->isPreviewShown());
    EXPECT_TRUE(store->searchQuery().isEmpty());
    EXPECT_FALSE(store->selectedItemID().has_value());
    EXPECT_FALSE(controller->isSearchRevealed()) << "the root view resets it on the notification";
    EXPECT_TRUE(visible()) << "still sliding";
    EXPECT_EQ(frame(), shown);

    controller->hide(); // a second hide while hiding does nothing
    EXPECT_EQ(willHide.count(), 1);
    slideTo(PanelController::slideDurationMs / 2);
    EXPECT_GT(frame().y(), shown.y());
    EXPECT_TRUE(visible());
    finishSlide();
    EXPECT_FALSE(visible());
    // Ends at y 1080, the bottom of the full screen frame, with its height unchanged.
    EXPECT_EQ(frame(), QRect(0, 1080, 1920, 360));
}

TEST_F(PanelControllerTest, ClosingTheWindowHidesTheShelfAsAHideDoesAndItsNextWindowIsKeptInPlaceToo)
{
    make({text(QStringLiteral("one"), t0 + 1)});
    showAndSettle();
    ASSERT_EQ(workspace.windowsKeptInPlace, QList<quint64>{quint64(controller->panel()->winId())});
    store->setSearchQuery(QStringLiteral("one"));
    QSignalSpy willHide(&AppNotifications::shared(), &AppNotifications::kestrovaPanelWillHide);

    // What the window manager's close (Alt+F4) and quitting do; the close is
    // never refused, or it would stop the quit.
    EXPECT_TRUE(controller->panel()->close());
    // Unlike hide, the close removes the window at once, yet still announces the hide and clears
    // the search.
    EXPECT_FALSE(visible());
    EXPECT_EQ(willHide.count(), 1);
    EXPECT_TRUE(store->searchQuery().isEmpty());
    finishSlide();
    EXPECT_FALSE(controller->isHiding());

    controller->show();
    EXPECT_TRUE(visible());
    EXPECT_TRUE(store->searchQuery().isEmpty());
    // The window shown now is the one last kept in place, so a window created after the close gets
    // the same request.
    EXPECT_EQ(workspace.windowsKeptInPlace.last(), quint64(controller->panel()->winId()));
}

TEST_F(PanelControllerTest, HideDuringTheSlideUpGoesDownFromWhereThePanelIs)
{
    make();
    controller->show();
    // Stopped halfway up; the hide must start from this frame rather than from the settled one.
    slideTo(PanelController::slideDurationMs / 2);
    const QRect midway = frame();
    controller->hide();
    EXPECT_EQ(frame(), midway) << "the slide-up stops where it is";
    EXPECT_FALSE(controller->isSettled());
    finishSlide();
    EXPECT_FALSE(visible());
    EXPECT_FALSE(controller->isSettled()) << "the stopped slide-up never completes";
    EXPECT_EQ(frame(), QRect(0, 1080, 1920, 360));
}

TEST_F(PanelControllerTest, HotKeyDuringTheSlideDownSlidesBackUpAndTheInterruptedHideNeverOrdersOut)
{
    const ClipboardItem first = text(QStringLiteral("first"), t0 + 2);
    make({first, text(QStringLiteral("second"), t0 + 1)});
    showAndSettle();
    controller->hide();
    slideTo(PanelController::slideDurationMs / 2);
    const QRect midway = frame();
    // Kept to check below that the reversed slide runs on this same animation object.
    QPropertyAnimation* const hideSlide = controller->slideAnimation();
    const RunningApplication terminal{77, QStringLiteral("org.example.Terminal"), QStringLiteral("Terminal"), 9};
    // A different front application at toggle time becomes the new paste target.
    workspace.frontmost = terminal;

    controller->toggle();
    EXPECT_TRUE(visible());
    EXPECT_EQ(frame(), midway) << "it goes back up from where it is";
    EXPECT_EQ(controller->previousApp(), terminal);
    EXPECT_EQ(store->selectedItemID(), first.id);

    // The hide's remaining time passes: the window stays.
    slideTo(PanelController::slideDurationMs / 2 + 10);
    EXPECT_TRUE(visible());
    // Because the reversed slide uses the same animation, finishing it settles the panel at 680.
    ASSERT_EQ(controller->slideAnimation(), hideSlide);
    finishSlide();
    EXPECT_TRUE(visible());
    EXPECT_TRUE(controller->isSettled());
    EXPECT_EQ(frame(), QRect(0, 680, 1920, 360));

    // And the next toggle hides again.
    controller->toggle();
    finishSlide();
    EXPECT_FALSE(visible());
}

TEST_F(PanelControllerTest, HotKeyDuringTheSlideDownKeepsThePasteTargetWhileTheShelfStillHasTheFocus)
{
    make({text(QStringLiteral("first"), t0 + 1)});
    showAndSettle();
    ASSERT_EQ(controller->previousApp(), editor());
    // On X11 the shelf is the active window until it is gone.
    const RunningApplication shelf{workspace.ownProcessIdentifier, QStringLiteral("local.kestrova"),
                                   QStringLiteral("Kestrova"), quint64(controller->panel()->winId())};
    workspace.frontmost = shelf;
    controller->hide();
    slideTo(PanelController::slideDurationMs / 2);

    // With the shelf itself frontmost, the toggle keeps the editor as target instead of recording
    // the shelf.
    controller->toggle();
    EXPECT_EQ(controller->previousApp(), editor());

    // Another window of this program in front is no paste target.
    finishSlide();
    controller->toggle();
    finishSlide();
    ASSERT_FALSE(visible());
    workspace.frontmost = RunningApplication{workspace.ownProcessIdentifier, QStringLiteral("local.kestrova"),
                                             QStringLiteral("Kestrova"), shelf.window + 1};
    controller->show();
    EXPECT_FALSE(controller->previousApp().has_value());
}

TEST_F(PanelControllerTest, StatusItemHidesAndShowsButNeverReversesASlideDown)
{
    make();
    // The first click shows; the second starts a hide.
    controller->toggleFromStatusItem();
    EXPECT_TRUE(visible());
    controller->toggleFromStatusItem();
    // Made after that hide began, so the spy only catches a hide started later.
    QSignalSpy willHide(&AppNotifications::shared(), &AppNotifications::kestrovaPanelWillHide);
    slideTo(PanelController::slideDurationMs / 2);
    const QRect midway = frame();
    // A third click during the slide-down neither reverses it nor starts another hide.
    controller->toggleFromStatusItem();
    EXPECT_EQ(frame(), midway);
    EXPECT_TRUE(willHide.isEmpty());
    finishSlide();
    EXPECT_FALSE(visible()) << "the hide went on";
    controller->toggleFromStatusItem();
    EXPECT_TRUE(visible());
}

struct StampCase {
    double secondsLater;
    bool reopens;
};

TEST_F(PanelControllerTest, StatusItemClickJustAfterAnOutsideClickHidTheShelfDoesNotReopenIt)
{
    // The cutoff is 0.4 s: a click 0.399 s after the outside-click hide is swallowed, one at
    // exactly 0.4 s reopens.
    const StampCase cases[] = {{0.0, false}, {0.399, false}, {0.4, true}, {2.0, true}};
    make();
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.secondsLater);
        controller->show();
        finishSlide();
        controller->hideAfterOutsideClick();
        finishSlide();
        ASSERT_FALSE(visible());
        // clock.advance takes seconds, matching the case values.
        clock.advance(c.secondsLater);
        controller->toggleFromStatusItem();
        EXPECT_EQ(visible(), c.reopens);
        if (!c.reopens) {
            // The stamp is used up: the next click opens.
            controller->toggleFromStatusItem();
            EXPECT_TRUE(visible());
        }
        // Each case ends hidden again so the next one starts from the same state.
        finishSlide();
        controller->hide();
        finishSlide();
    }

    // A show in between clears the stamp.
    controller->show();
    finishSlide();
    controller->hideAfterOutsideClick();
    finishSlide();
    // Shown here through toggle, not the status item; the later status click then opens with no
    // clock advance.
    controller->toggle();
    finishSlide();
    controller->hide();
    finishSlide();
    controller->toggleFromStatusItem();
    EXPECT_TRUE(visible());
}

TEST_F(PanelControllerTest, HeightSettingReframesAShownShelfAtOnceAndOnlyThen)
{
    make();
    // Hidden: nothing happens; the next show uses the new height.
    settings.setPanelHeight(500);
    EXPECT_EQ(controller->panel(), nullptr);
    showAndSettle();
    // Worked: the visible frame ends at 1040, so a 500-tall panel sits at y 540.
    EXPECT_EQ(frame(), QRect(0, 540, 1920, 500));

    // Shown: at once, no slide.
    settings.setPanelHeight(300);
    // 300 tall: 1040 - 300 = 740.
    EXPECT_EQ(frame(), QRect(0, 740, 1920, 300));
    EXPECT_NE(controller->slideAnimation()->state(), QAbstractAnimation::Running);
    // Above 90 % of the visible height: bounded.
    controller->applyPanelHeight(2000);
    // 90 % of the 1016 visible height is 914.4, held at 914, so y is 1040 - 914 = 126.
    EXPECT_EQ(frame(), QRect(0, 126, 1920, 914));

    // Sliding down: nothing happens.
    controller->hide();
    // 50 ms into the slide-down; the height change must not move the panel.
    slideTo(50);
    const QRect sliding = frame();
    settings.setPanelHeight(700);
    EXPECT_EQ(frame(), sliding);
    finishSlide();
    EXPECT_FALSE(visible());

    // Sliding up: the slide ends at the new height.
    controller->show();
    // Changed 100 ms into the slide-up; the slide ends at 1040 - 250 = 790.
    slideTo(100);
    settings.setPanelHeight(250);
    finishSlide();
    EXPECT_EQ(frame(), QRect(0, 790, 1920, 250));
    EXPECT_TRUE(controller->isSettled());
}

TEST_F(PanelControllerTest, ActivationOfAnotherApplicationHidesTheShelfButItsOwnDoesNot)
{
    make();
    showAndSettle();
    QSignalSpy willHide(&AppNotifications::shared(), &AppNotifications::kestrovaPanelWillHide);
    // An activation of this process, even with another window, is ignored.
    emit workspaceNotifications.didActivateApplication(
        RunningApplication{workspace.ownProcessIdentifier, QStringLiteral("local.kestrova"), {}, 5});
    EXPECT_TRUE(willHide.isEmpty());
    EXPECT_TRUE(controller->isSettled());

    emit workspaceNotifications.didActivateApplication(editor());
    EXPECT_EQ(willHide.count(), 1);
    finishSlide();
    EXPECT_FALSE(visible());

    // Once the controller is gone the subscription is too.
    controller.reset();
    // Neither the activation nor the height change may reach the destroyed controller; the test
    // only runs them.
    emit workspaceNotifications.didActivateApplication(editor());
    settings.setPanelHeight(400);
}

struct PreviewCase {
    const char* name;
    bool previewShown;
    int selected; // index into the seeded items; -1 none
    bool filteredOut;
    bool stillShown;
};

TEST_F(PanelControllerTest, PreviewClosesWhenTheSelectionIsGoneOrNotVisible)
{
    const ClipboardItem apple = text(QStringLiteral("apple"), t0 + 2);
    const ClipboardItem pear = text(QStringLiteral("pear"), t0 + 1);
    const PreviewCase cases[] = {
        {"visible selection keeps it", true, 1, false, true},
        {"no selection closes it", true, -1, false, false},
        {"selection filtered out closes it", true, 1, true, false},
        {"closed stays closed", false, 0, false, false},
    };
    make({apple, pear});
    const QList<ClipboardItem> items{apple, pear};
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Searching "apple" leaves pear, index 1, out of the visible items.
        store->setSearchQuery(c.filteredOut ? QStringLiteral("apple") : QString());
        controller->setPreviewShown(c.previewShown);
        // Through the store's published selection.
        store->setSelectedItemID(c.selected < 0 ? std::nullopt : std::optional<QUuid>(items[c.selected].id));
        EXPECT_EQ(controller->isPreviewShown(), c.stillShown);
    }
    // An id the store does not hold.
    controller->setPreviewShown(true);
    // Called directly with a random id that no item has.
    controller->reconcilePreview(QUuid::createUuid());
    EXPECT_FALSE(controller->isPreviewShown());
}

TEST_F(PanelControllerTest, SelectedItemFallsBackToTheFirstVisibleItem)
{
    const ClipboardItem apple = text(QStringLiteral("apple"), t0 + 2);
    const ClipboardItem pear = text(QStringLiteral("pear"), t0 + 1);
    make({apple, pear});
    store->setSelectedItemID(pear.id);
    ASSERT_TRUE(controller->selectedItem().has_value());
    EXPECT_EQ(controller->selectedItem()->id, pear.id);
    store->setSelectedItemID(std::nullopt);
    // With no selection, the first visible item, apple, is used.
    EXPECT_EQ(controller->selectedItem()->id, apple.id);
    store->setSearchQuery(QStringLiteral("apple"));
    store->setSelectedItemID(pear.id); // not visible
    // pear is filtered out by the search, so the first visible item, apple, is used again.
    EXPECT_EQ(controller->selectedItem()->id, apple.id);
    store->setSearchQuery(QStringLiteral("nothing matches this"));
    // No visible item leaves nothing selected.
    EXPECT_FALSE(controller->selectedItem().has_value());
}

TEST_F(PanelControllerTest, WithoutAScreenTheShelfStaysHiddenAndAHideSlidesByItsOwnHeight)
{
    // Captures log output so the no-screen message can be checked.
    LogCapture log;
    make();
    // An empty layout has no screens at all.
    layout = ScreenLayout{};
    controller->show();
    EXPECT_TRUE(log.contains(QStringLiteral("[Kestrova] no screen available; panel not shown")));
    EXPECT_EQ(controller->panel(), nullptr);

    // The screens go while the shelf is shown.
    layout = oneScreen();
    showAndSettle();
    layout = ScreenLayout{};
    controller->applyPanelHeight(500);
    EXPECT_EQ(frame(), QRect(0, 680, 1920, 360)) << "no screen: the frame stays";
    controller->hide();
    finishSlide();
    EXPECT_FALSE(visible());
    // Worked: with no screen to go below, the hide moves the panel down by its own 360 height,
    // from 680 to 1040.
    EXPECT_EQ(frame(), QRect(0, 1040, 1920, 360));

    // A show without a screen during a slide-down still cancels the hide.
    layout = oneScreen();
    showAndSettle();
    controller->hide();
    slideTo(50);
    // The screens vanish mid slide-down, then a show still stops the hide even though it cannot
    // place the panel.
    layout = ScreenLayout{};
    controller->show();
    finishSlide();
    EXPECT_TRUE(visible()) << "the cancelled hide does not order the panel out";
}

} // namespace
