// The paste flow: hide first, hand over to the paste service 0.15 s later,
// then confirm what happened.
#include "Core/AppNotifications.h"
#include "UI/Shelf/Confirmation/CopyHUDController.h"
#include "UI/Shelf/Confirmation/CopyHUDPanel.h"
#include "UI/Shelf/Confirmation/CopyHUDView.h"
#include "ui/ShelfFixture.h"

#include <QParallelAnimationGroup>

namespace {

class PanelControllerPasteTest : public ShelfFixture {
  protected:
    ClipboardItem first() { return store->visibleItems().first(); }
    // The card on screen, if any.
    std::optional<CopyConfirmation> card()
    {
        CopyHUDController& hud = controller->copyHUD();
        if (!hud.panel() || !hud.panel()->isVisible() || hud.isDismissing() || !hud.view()) return std::nullopt;
        return hud.view()->confirmation();
    }
};

TEST_F(PanelControllerPasteTest, PasteHidesFirstHandsOverAfterTheDelayAndDropsRequestsMeanwhile)
{
    make(texts({"one", "two"}));
    showAndSettle();
    controller->paste(first(), false);
    EXPECT_TRUE(controller->isHiding()) << "the application below comes forward first";
    EXPECT_TRUE(controller->isPasteInFlight());
    scheduler.advance(50);
    controller->paste(store->items().at(1), false); // dropped, not queued
    scheduler.advance(PanelController::pasteHandOverMs - 51);
    EXPECT_EQ(pasteboard.writeCount(), 0);
    scheduler.advance(1);
    EXPECT_EQ(clipboardText(), QStringLiteral("one"));
    EXPECT_FALSE(controller->isPasteInFlight());
    EXPECT_EQ(workspace.activations.size(), 0) << "the editor was still in front";
    scheduler.advance(PasteService::keystrokeDelayMs);
    EXPECT_EQ(keystrokes.chordsRequested, 1);
    scheduler.advance(1000);
    EXPECT_EQ(pasteboard.writeCount(), 1);

    // The service runs even when the shelf's controller is gone meanwhile.
    showAndSettle();
    controller->paste(store->items().at(1), false);
    controller.reset();
    scheduler.advance(1000);
    EXPECT_EQ(clipboardText(), QStringLiteral("two"));
}

struct ConfirmCase {
    const char* name;
    std::function<void()> arrange;
    // Expected card title, or empty for no card.
    const char* card;
    const char* announcement; // empty: none
};

TEST_F(PanelControllerPasteTest, ConfirmationCardOrAnnouncementByOutcome)
{
    const RunningApplication other{5151, QStringLiteral("org.example.Other"), QStringLiteral("Other"), 0x1400001};
    const ConfirmCase cases[] = {
        {"pasted where the shelf was opened: announced only", [] {}, "", "Pasted into Editor"},
        {"the editor quit: pasted into the next application",
         [this, other] {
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
        {"nothing to paste into",
         [this] {
             workspace.terminatedProcesses.insert(4242);
             workspace.frontmost.reset();
         },
         "Copied", "Copied. Press Control V to paste."},
        {"the confirmation setting is off",
         [this] {
             trust.trusted = false;
             settings.setShowsCopyConfirmation(false);
         },
         "", ""},
        {"the clipboard refused the item", [this] { pasteboard.setRefusesWrites(true); }, "", ""},
    };
    for (const ConfirmCase& c : cases) {
        trust.trusted = true;
        settings.setShowsCopyConfirmation(true);
        workspace.terminatedProcesses.clear();
        workspace.frontmost = editor();
        pasteboard.setRefusesWrites(false);
        announcer.announcements.clear();
        make(texts({"one"}));
        showAndSettle();
        c.arrange();
        controller->paste(first(), false);
        finishSlide();
        scheduler.advance(PanelController::pasteHandOverMs + PanelController::confirmationDelayMs);
        const std::optional<CopyConfirmation> shown = card();
        EXPECT_EQ(shown ? shown->title() : QString(), QString::fromUtf8(c.card)) << c.name;
        EXPECT_EQ(announcer.announcements.join(u'|'), QString::fromUtf8(c.announcement)) << c.name;
        if (shown && shown->isCopied() && !trust.trusted) {
            EXPECT_EQ(shown->directPasteLink()->title, QStringLiteral("Turn on direct paste")) << c.name;
        }
        controller.reset();
    }
}

TEST_F(PanelControllerPasteTest, ReopeningTheShelfBeforeTheCardSuppressesItAndShowingDismissesACard)
{
    make(texts({"one"}));
    trust.trusted = false;
    showAndSettle();
    controller->paste(first(), false);
    finishSlide();
    scheduler.advance(PanelController::pasteHandOverMs + 60);
    showAndSettle();
    scheduler.advance(1000);
    EXPECT_FALSE(card()) << "no card over the shelf";

    // A card on screen goes when the shelf comes back.
    controller->hide();
    finishSlide();
    controller->paste(first(), false);
    scheduler.advance(PanelController::pasteHandOverMs + PanelController::confirmationDelayMs);
    ASSERT_TRUE(card());
    showAndSettle();
    EXPECT_TRUE(controller->copyHUD().isDismissing());
}

TEST_F(PanelControllerPasteTest, CopyCommandsCardStandsAboveTheShownShelfElseAtTheScreenBottom)
{
    make(texts({"one"}));
    showAndSettle();
    emit AppNotifications::shared().kestrovaDidCopyItem(first());
    ASSERT_TRUE(card());
    const QRect shelf = panel().geometry();
    CopyHUDController& hud = controller->copyHUD();
    hud.animation()->setCurrentTime(CopyHUDController::fadeInMs);
    EXPECT_EQ(hud.panel()->geometry().bottom() + 1, shelf.top() - 12);

    controller->hide();
    finishSlide();
    emit AppNotifications::shared().kestrovaDidCopyItem(first());
    hud.animation()->setCurrentTime(CopyHUDController::fadeInMs);
    EXPECT_EQ(hud.panel()->geometry().bottom() + 1, visibleFrame.bottom() + 1 - 22);

    settings.setShowsCopyConfirmation(false);
    hud.dismiss();
    hud.animation()->setCurrentTime(CopyHUDController::fadeOutMs);
    QCoreApplication::processEvents();
    emit AppNotifications::shared().kestrovaDidCopyItem(first());
    EXPECT_FALSE(card());
}

} // namespace
