// The paste flow: hide first, hand over to the paste service once the
// application pasted into is in front (0.15 s at most), then confirm what
// happened.
#include "Core/AppNotifications.h"
#include "UI/Shelf/Confirmation/CopyHUDController.h"
#include "UI/Shelf/Confirmation/CopyHUDPanel.h"
#include "UI/Shelf/Confirmation/CopyHUDView.h"
#include "ui/ShelfFixture.h"

#include <QParallelAnimationGroup>

namespace {

// Adds helpers on top of ShelfFixture for the paste flow: reading the confirmation card, putting
// the shelf or another application in front, and announcing an activation the way the workspace
// would.
class PanelControllerPasteTest : public ShelfFixture {
  protected:
    // QList::first needs a non-empty list, so each test seeds items before calling this.
    ClipboardItem first() { return store->visibleItems().first(); }
    // The card on screen, if any.
    std::optional<CopyConfirmation> card()
    {
        CopyHUDController& hud = controller->copyHUD();
        // A card that is fading out counts as gone, so after a dismiss this returns no card even
        // while its panel is still visible.
        if (!hud.panel() || !hud.panel()->isVisible() || hud.isDismissing() || !hud.view()) return std::nullopt;
        return hud.view()->confirmation();
    }
    // Kestrova in front, as while the shelf has the keyboard: on X11 it keeps
    // it until it has slid away.
    RunningApplication shelfInFront() const
    {
        // Carries this process's own identifier and the shelf panel's window id, so the controller
        // sees its own window as frontmost and must not take it as the paste target.
        return RunningApplication{workspace.ownProcessIdentifier, QStringLiteral("local.kestrova"),
                                  QStringLiteral("Kestrova"), quint64(panel().winId())};
    }
    static RunningApplication other()
    {
        // Its identifier differs from the editor's 4242, so marking 4242 terminated leaves this
        // one alive as the next candidate.
        return RunningApplication{5151, QStringLiteral("org.example.Other"), QStringLiteral("Other"), 0x1400001};
    }
    void announceInFront(const RunningApplication& application)
    {
        // Frontmost is set before the signal so a handler that reads the workspace on the
        // notification sees the announced application.
        workspace.frontmost = application;
        emit workspaceNotifications.didActivateApplication(application);
    }
};

TEST_F(PanelControllerPasteTest, PasteHidesFirstHandsTheKeyboardBackAndDropsRequestsUntilTheHandOver)
{
    make(texts({"one", "two"}));
    showAndSettle();
    workspace.frontmost = shelfInFront();
    // Asking the editor forward does not change frontmost here, so the hand-over can only go on
    // once the editor is announced.
    workspace.activationChangesFrontmost = false;
    controller->paste(first(), false);
    EXPECT_TRUE(controller->isHiding()) << "the application below comes forward first";
    EXPECT_TRUE(controller->isPasteInFlight());
    EXPECT_EQ(workspace.activations, QList{editor()}) << "asked back to the front at once";
    scheduler.advance(50);
    // Arrives 50 ms in, while the first paste is still waiting for its hand-over.
    controller->paste(store->items().at(1), false); // dropped, not queued
    EXPECT_EQ(pasteboard.writeCount(), 0) << "the editor is not in front yet";
    announceInFront(editor());
    // runDue runs what is already due without moving the clock, so the hand-over below is
    // triggered by the announcement itself.
    scheduler.runDue();
    EXPECT_EQ(clipboardText(), QStringLiteral("one"));
    EXPECT_FALSE(controller->isPasteInFlight());
    EXPECT_EQ(workspace.activations.size(), 1) << "the service found the editor in front";
    EXPECT_EQ(keystrokes.chordsRequested, 1);
    // A full second later there is still one write: the second paste was not kept for after the
    // first.
    scheduler.advance(1000);
    EXPECT_EQ(pasteboard.writeCount(), 1);

    // The service runs even when the shelf's controller is gone meanwhile.
    showAndSettle();
    workspace.frontmost = shelfInFront();
    controller->paste(store->items().at(1), false);
    // The controller is destroyed before the hand-over; the clipboard still gets the second item
    // once the scheduler runs.
    controller.reset();
    scheduler.advance(1000);
    EXPECT_EQ(clipboardText(), QStringLiteral("two"));
}

// The hand-over waits for the application to paste into to be in front, no
// longer than its delay; when the application the shelf was opened over has
// quit, the next one comes forward only once the shelf is gone.
TEST_F(PanelControllerPasteTest, HandOverGoesOnOnceTheTargetIsInFrontAndWaitsAtMostItsDelay)
{
    struct Case {
        const char* name;
        bool editorQuit;
        bool comesForwardWhenAsked;
        // The shelf finishes its slide, then this application is announced
        // in front; none: nobody.
        int slideEndsAfterMs;
        std::optional<RunningApplication> announced;
        int announcedAfterMs;
        int handOverAfterMs;
        std::optional<RunningApplication> pastedInto; // none: copied only
    };
    // Worked row: with the editor quit and nothing announced, the hand-over waits for the slide to
    // end and then the full bound, so it happens at slide + bound ms with no keystroke.
    const int slide = PanelController::slideDurationMs, bound = PanelController::pasteHandOverMs;
    const Case cases[] = {
        {"the editor comes forward when asked", false, true, slide, std::nullopt, 0, 0, editor()},
        {"the editor is announced 40 ms later", false, false, slide, editor(), 40, 40, editor()},
        {"another window is announced, not the editor", false, false, slide, other(), 40, bound, editor()},
        {"the editor never comes forward", false, false, slide, std::nullopt, 0, bound, editor()},
        {"the editor quit: the next application in front", true, false, slide, other(), slide + 5, slide + 5, other()},
        {"the editor quit and nobody comes forward", true, false, slide, std::nullopt, 0, slide + bound, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each shared fake is put back per case, since the fixture outlives the loop.
        workspace.terminatedProcesses.clear();
        workspace.activations.clear();
        // Shown over the editor so the show records it as the previous application before the
        // shelf takes the front.
        workspace.frontmost = editor(); // the shelf opens over the editor
        keystrokes.chordsRequested = 0;
        make(texts({"one"}));
        showAndSettle();
        workspace.frontmost = shelfInFront();
        workspace.activationChangesFrontmost = c.comesForwardWhenAsked;
        // Marked terminated after the show, so the editor was recorded as the target but is gone
        // by paste time.
        if (c.editorQuit) workspace.terminatedProcesses.insert(editor().processIdentifier);
        // Earlier cases already wrote to the same pasteboard, so writes are counted from this
        // baseline.
        const int writesBefore = pasteboard.writeCount();

        controller->paste(first(), false);
        std::optional<int> handOverAt;
        // Steps the clock 1 ms at a time up to a second; handOverAt is the first millisecond at
        // which a write appeared, and stays empty if none did, failing the comparison.
        for (int now = 0; now <= 1000; ++now) {
            if (now == c.slideEndsAfterMs) {
                finishSlide();
                // The window manager puts nobody in front by itself here.
            }
            if (c.announced && now == c.announcedAfterMs) announceInFront(*c.announced);
            scheduler.runDue();
            if (!handOverAt && pasteboard.writeCount() > writesBefore) handOverAt = now;
            scheduler.advance(1);
        }
        EXPECT_EQ(handOverAt, c.handOverAfterMs);
        EXPECT_EQ(keystrokes.chordsRequested, c.pastedInto ? 1 : 0);
        if (c.editorQuit) {
            EXPECT_TRUE(workspace.activations.isEmpty()) << "nothing to hand the keyboard back to";
        }
        // Dropped so the next case's make builds a fresh controller.
        controller.reset();
    }
}

// The application the shelf was opened over has quit, another stays: the
// paste goes to that one once the shelf has let the keyboard go, and the card
// names it.
TEST_F(PanelControllerPasteTest, AfterTheEditorQuitsThePasteGoesToTheNextApplicationAndTheCardNamesIt)
{
    make(texts({"one"}));
    showAndSettle();
    // The shelf keeps the front and the editor is already gone, so no application can receive the
    // paste yet.
    workspace.frontmost = shelfInFront();
    workspace.terminatedProcesses.insert(editor().processIdentifier);
    controller->paste(first(), false);
    // Waiting the whole hand-over delay is not enough while the slide is still running.
    scheduler.advance(PanelController::pasteHandOverMs);
    EXPECT_EQ(keystrokes.chordsRequested, 0) << "the shelf still has the keyboard";
    finishSlide();
    // Only once the slide ends and another application is announced does the paste go to it.
    announceInFront(other());
    // One millisecond past the confirmation delay, so the card is on screen when read.
    scheduler.advance(PanelController::confirmationDelayMs + 1);
    EXPECT_EQ(clipboardText(), QStringLiteral("one"));
    EXPECT_EQ(keystrokes.chordsRequested, 1);
    const std::optional<CopyConfirmation> shown = card();
    EXPECT_EQ(shown ? shown->title() : QString(), QStringLiteral("Pasted into Other"));
    EXPECT_EQ(announcer.announcements, QStringList{QStringLiteral("Pasted into Other")});
}

// An empty card string compares equal to the null QString that card() yields for no card, so ""
// means none.
struct ConfirmCase {
    const char* name;
    // Runs after the shelf is shown and before the paste, so it changes things around a target
    // that is already recorded.
    std::function<void()> arrange;
    // Expected card title, or empty for no card.
    const char* card;
    const char* announcement; // empty: none
    // The shelf opens over a terminal instead of the editor.
    bool terminalBelow = false;
};

TEST_F(PanelControllerPasteTest, ConfirmationCardOrAnnouncementByOutcome)
{
    const RunningApplication other = PanelControllerPasteTest::other();
    const ConfirmCase cases[] = {
        {"pasted where the shelf was opened: announced only", [] {}, "", "Pasted into Editor"},
        {"the editor quit: pasted into the next application",
         [this, other] {
             // 4242 is the editor's identifier: the recorded target is gone and other is the front
             // application.
             workspace.terminatedProcesses.insert(4242);
             workspace.frontmost = other;
         },
         "Pasted into Other", "Pasted into Other"},
        {"an application without a name",
         [this, other] {
             workspace.terminatedProcesses.insert(4242);
             RunningApplication nameless = other;
             nameless.localizedName.reset();
             workspace.frontmost = nameless;
         },
         "Pasted into the app", "Pasted into the app"},
        {"no permission to paste", [this] { trust.trusted = false; }, "Copied",
         "Copied. Press Control V to paste. Direct paste is off."},
        {"no permission to paste into a terminal", [this] { trust.trusted = false; }, "Copied",
         "Copied. Press Control Shift V to paste. Direct paste is off.", true},
        {"the editor quits before its keystroke",
         [this] { pasteboard.setChangeObserver([this] { workspace.terminatedProcesses.insert(4242); }); }, "Copied",
         "Copied. Press Control V to paste."},
        {"nothing to paste into",
         [this] {
             workspace.terminatedProcesses.insert(4242);
             // No front application at all: only a copy is possible, with the keystroke hint.
             workspace.frontmost.reset();
         },
         "Copied", "Copied. Press Control V to paste."},
        {"the confirmation setting is off",
         [this] {
             trust.trusted = false;
             settings.setShowsCopyConfirmation(false);
         },
         "", ""},
        {"the clipboard refused the item, told whatever the setting",
         [this] {
             pasteboard.setRefusesWrites(true);
             settings.setShowsCopyConfirmation(false);
         },
         "Nothing pasted", "Nothing pasted. The copy could not be put on the clipboard."},
    };
    for (const ConfirmCase& c : cases) {
        // Every setting an arrange step can change is put back first, since all cases share the
        // fixture.
        trust.trusted = true;
        settings.setShowsCopyConfirmation(true);
        workspace.terminatedProcesses.clear();
        RunningApplication below = editor();
        // Only the terminal flag differs, which turns the hint's keystroke from Control V into
        // Control Shift V.
        below.isTerminal = c.terminalBelow;
        workspace.frontmost = below;
        pasteboard.setRefusesWrites(false);
        pasteboard.setChangeObserver({});
        announcer.announcements.clear();
        make(texts({"one"}));
        showAndSettle();
        // Called after showAndSettle, so the editor is already the previous application when the
        // arrangement takes effect.
        c.arrange();
        controller->paste(first(), false);
        finishSlide();
        // The sum of all three delays is past any hand-over and its confirmation, whichever path
        // the case takes.
        scheduler.advance(PanelController::slideDurationMs + PanelController::pasteHandOverMs +
                          PanelController::confirmationDelayMs);
        const std::optional<CopyConfirmation> shown = card();
        EXPECT_EQ(shown ? shown->title() : QString(), QString::fromUtf8(c.card)) << c.name;
        // Joined with '|' so an extra or missing announcement fails as one string mismatch.
        EXPECT_EQ(announcer.announcements.join(u'|'), QString::fromUtf8(c.announcement)) << c.name;
        // The direct-paste link is checked only on a copied card shown without permission.
        if (shown && shown->isCopied() && !trust.trusted) {
            EXPECT_EQ(shown->directPasteLink()->title, QStringLiteral("Turn on direct paste")) << c.name;
        }
        controller.reset();
    }
}

// A long copy is loaded abridged and read whole when pasted: when another
// program deleted its row meanwhile, the paste says so and the card goes.
TEST_F(PanelControllerPasteTest, ACopyAnotherProgramDeletedIsToldAndItsCardGoes)
{
    // A 10,000-character text is long enough for the store to load it abridged, which the next
    // assert checks.
    make(texts({QString(10'000, u'x'), QStringLiteral("kept")}));
    const ClipboardItem longCopy = first();
    ASSERT_TRUE(longCopy.abridged);
    showAndSettle();
    // Deletes the row behind the store's back; the pattern matches only the long text, not "kept".
    execute("DELETE FROM items WHERE plain_text LIKE 'xxx%'");
    const int writes = pasteboard.writeCount();

    controller->paste(longCopy, false);
    finishSlide();
    scheduler.advance(PanelController::pasteHandOverMs + PanelController::confirmationDelayMs);
    EXPECT_EQ(pasteboard.writeCount(), writes);
    EXPECT_EQ(keystrokes.chordsRequested, 0);
    const std::optional<CopyConfirmation> shown = card();
    EXPECT_EQ(shown ? shown->title() + u'/' + shown->subtitle() : QString(),
              QStringLiteral("Nothing pasted/The copy is no longer there"));
    EXPECT_EQ(announcer.announcements, QStringList{QStringLiteral("Nothing pasted. The copy is no longer there.")});
    // After the failed read the store holds only the surviving row.
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().first().plainText, QStringLiteral("kept"));
}

TEST_F(PanelControllerPasteTest, ReopeningTheShelfBeforeTheCardSuppressesItAndShowingDismissesACard)
{
    make(texts({"one"}));
    // Without permission a paste ends in a Copied card, so the absence of a card below is telling.
    trust.trusted = false;
    showAndSettle();
    controller->paste(first(), false); // the editor is in front: handed over at once
    finishSlide();
    // Halfway through the confirmation delay the shelf opens again, before the card was due.
    scheduler.advance(PanelController::confirmationDelayMs / 2);
    showAndSettle();
    scheduler.advance(1000);
    EXPECT_FALSE(card()) << "no card over the shelf";

    // A card on screen goes when the shelf comes back.
    controller->hide();
    finishSlide();
    // Pasted with the shelf hidden; after the hand-over and confirmation delays its card is on
    // screen.
    controller->paste(first(), false);
    scheduler.advance(PanelController::pasteHandOverMs + PanelController::confirmationDelayMs);
    ASSERT_TRUE(card());
    showAndSettle();
    // Showing the shelf starts the card's dismissal rather than removing it at once.
    EXPECT_TRUE(controller->copyHUD().isDismissing());
}

TEST_F(PanelControllerPasteTest, CopyCommandsCardStandsAboveTheShownShelfElseAtTheScreenBottom)
{
    make(texts({"one"}));
    showAndSettle();
    // A copy command's notification shows a card directly, without any paste.
    emit AppNotifications::shared().kestrovaDidCopyItem(first());
    ASSERT_TRUE(card());
    const QRect shelf = panel().geometry();
    CopyHUDController& hud = controller->copyHUD();
    hud.animation()->setCurrentTime(CopyHUDController::fadeInMs);
    // Jumping the fade-in to its end puts the card at its final place; QRect::bottom is top +
    // height - 1, so bottom() + 1 is its lower edge, 12 px above the shelf's top.
    EXPECT_EQ(hud.panel()->geometry().bottom() + 1, shelf.top() - 12);

    controller->hide();
    finishSlide();
    emit AppNotifications::shared().kestrovaDidCopyItem(first());
    hud.animation()->setCurrentTime(CopyHUDController::fadeInMs);
    // Worked the same way: with no shelf shown, the card's lower edge sits 22 px above the visible
    // frame's lower edge.
    EXPECT_EQ(hud.panel()->geometry().bottom() + 1, visibleFrame.bottom() + 1 - 22);

    settings.setShowsCopyConfirmation(false);
    // The setting is turned off and the card dismissed; its fade-out is run to the end and events
    // processed so that panel is gone before the next copy.
    hud.dismiss();
    hud.animation()->setCurrentTime(CopyHUDController::fadeOutMs);
    QCoreApplication::processEvents();
    emit AppNotifications::shared().kestrovaDidCopyItem(first());
    EXPECT_FALSE(card());
}

} // namespace
