// PanelController: the paste flow and its confirmations.
#include "Core/Paste/ActivationWait.h"
#include "Core/Paste/PasteService.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Store/HistoryStore.h"
#include "UI/Shelf/Confirmation/CopyConfirmation.h"
#include "UI/Shelf/Confirmation/CopyHUDController.h"
#include "UI/Shelf/Panel/KestrovaPanel.h"
#include "UI/Shelf/Panel/PanelController.h"

#include <QPointer>

namespace {

// Windows without a process id are told apart by their window.
bool isSameApplication(const RunningApplication& a, const RunningApplication& b)
{
    if (a.processIdentifier != 0 || b.processIdentifier != 0) return a.processIdentifier == b.processIdentifier;
    return a.window == b.window;
}

// The keys a card asks the user to press in the application below.
PasteChord chordFor(const std::optional<RunningApplication>& application)
{
    return application && application->isTerminal ? PasteChord::controlShiftV : PasteChord::controlV;
}

} // namespace

void PanelController::paste(const ClipboardItem& item)
{
    paste(item, m_settings.pastePlainTextByDefault());
}

void PanelController::paste(const ClipboardItem& item, bool plainText)
{
    // Dropped, not queued: a second Return or a double click's second
    // press pastes nothing more.
    if (m_pasteInFlight) return;
    m_pasteInFlight = true;

    const std::optional<RunningApplication> target = m_previousApp;
    const std::optional<ScreenGeometry> screen = panelScreen(m_platform.screens());
    // The application the user came from comes forward again first.
    hide();

    PasteService* service = m_platform.pasteService;
    if (!service) {
        m_pasteInFlight = false;
        return;
    }
    QPointer<PanelController> self(this);
    auto handOver = [service, item, plainText, target, screen, self] {
        if (self) self->m_pasteInFlight = false;
        // Told once the keystroke has gone, so that only a paste that
        // reached its window is called one.
        service->paste(item, plainText, target, [item, target, screen, self](const PasteOutcome& outcome) {
            if (self) self->confirm(outcome, item, target, screen);
        });
    };

    // The hand-over lasts until the application to paste into is in front,
    // and no longer than the design's delay. It runs even when this
    // controller is gone by then.
    Workspace& workspace = m_platform.workspace;
    const ActivationWait::Environment environment{workspace, m_platform.workspaceNotifications, m_platform.scheduler};
    const qint64 own = workspace.currentProcessIdentifier();
    if (target && target->processIdentifier != own && !workspace.isTerminated(*target)) {
        // The shelf keeps the keyboard while it slides away: it hands the
        // keyboard back to the application it was opened over at once.
        if (!workspace.isActive(*target)) workspace.activate(*target);
        const RunningApplication cameFrom = *target;
        ActivationWait::start(
            environment,
            [cameFrom](const RunningApplication& front) { return Workspace::isSameApplication(cameFrom, front); },
            pasteHandOverMs, service->lifetime(), std::move(handOver));
    } else {
        // That application has quit (or there was none): the paste goes to
        // whichever application the window manager puts in front once the
        // shelf is gone and has let the keyboard go.
        ActivationWait::start(
            environment, [own](const RunningApplication& front) { return front.processIdentifier != own; },
            slideDurationMs + pasteHandOverMs, service->lifetime(), std::move(handOver));
    }
}

void PanelController::confirm(const PasteOutcome& outcome, const ClipboardItem& item,
                              const std::optional<RunningApplication>& cameFrom,
                              const std::optional<ScreenGeometry>& screen)
{
    if (outcome.kind() == PasteOutcome::Case::notWritten) {
        tellNotPasted(item, screen);
        return;
    }
    if (!screen || !m_settings.showsCopyConfirmation()) return;

    std::optional<CopyConfirmation> confirmation;
    switch (outcome.kind()) {
    case PasteOutcome::Case::notWritten: return;
    case PasteOutcome::Case::copyOnly: {
        const CopyOnlyReason& reason = *outcome.copyOnlyReason();
        const AccessibilityStatus status = reason.kind() == CopyOnlyReason::Case::accessibility
                                               ? *reason.accessibilityStatus()
                                               : m_platform.pasteService->accessibilityStatus();
        confirmation = CopyConfirmation::copied(item, status, chordFor(cameFrom));
        break;
    }
    case PasteOutcome::Case::pasted: {
        const RunningApplication& application = *outcome.target();
        confirmation = CopyConfirmation::pasted(item, application.localizedName.value_or(QStringLiteral("the app")),
                                                application.bundleIdentifier);
        // Back in the application the shelf was opened over: seeing the
        // paste there is confirmation enough.
        if (cameFrom && isSameApplication(*cameFrom, application)) {
            copyHUD().announce(*confirmation);
            return;
        }
        break;
    }
    }

    const ScreenGeometry on = *screen;
    m_platform.scheduler.schedule(confirmationDelayMs, this, [this, confirmation = *confirmation, on] {
        showPasteConfirmation(confirmation, on);
    });
}

void PanelController::tellNotPasted(const ClipboardItem& item, const std::optional<ScreenGeometry>& screen)
{
    // The clipboard still holds what it held. The user asked for a paste,
    // so this is said whatever the confirmation setting; a card whose copy
    // another program deleted goes, as there is nothing left to paste.
    const bool gone = m_store.isRowGone(item);
    if (gone) m_store.deleteItems({item.id});
    const CopyConfirmation confirmation = CopyConfirmation::notPasted(item, gone);
    if (!screen) {
        copyHUD().announce(confirmation);
        return;
    }
    const ScreenGeometry on = *screen;
    m_platform.scheduler.schedule(confirmationDelayMs, this,
                                  [this, confirmation, on] { showPasteConfirmation(confirmation, on); });
}

void PanelController::showPasteConfirmation(const CopyConfirmation& confirmation, const ScreenGeometry& screen)
{
    // The user brought the shelf back: no card over it.
    if (isShown()) return;
    // Still sliding away (a busy machine runs the slide late): the card
    // follows once the shelf is gone rather than being lost.
    if (m_isHiding) {
        m_platform.scheduler.schedule(slideDurationMs / 4, this,
                                      [this, confirmation, screen] { showPasteConfirmation(confirmation, screen); });
        return;
    }
    showConfirmation(confirmation, screen, std::nullopt);
}

void PanelController::confirmCopy(const ClipboardItem& item)
{
    if (!m_settings.showsCopyConfirmation()) return;
    const std::optional<ScreenGeometry> screen = panelScreen(m_platform.screens());
    if (!screen) return;
    std::optional<QRect> above;
    if (isShown()) above = m_panel->geometry();
    const AccessibilityStatus status =
        m_platform.pasteService ? m_platform.pasteService->accessibilityStatus() : AccessibilityStatus::granted();
    showConfirmation(CopyConfirmation::copied(item, status, chordFor(m_previousApp)), *screen, above);
}

void PanelController::showConfirmation(const CopyConfirmation& confirmation, const ScreenGeometry& screen,
                                       const std::optional<QRect>& above)
{
    copyHUD().show(confirmation, screen.visibleFrame, above);
}

CopyHUDController& PanelController::copyHUD()
{
    if (!m_copyHUD) {
        CopyHUDController::Environment environment{m_platform.announcer, m_platform.appIcon};
        environment.compositing = [&workspace = m_platform.workspace] { return workspace.isCompositing(); };
        environment.markAsPanel = [&workspace = m_platform.workspace](quint64 window) {
            workspace.markAsPanel(window, PanelRole::notification);
        };
        m_copyHUD = std::make_unique<CopyHUDController>(m_platform.openDirectPasteHelp, std::move(environment));
    }
    return *m_copyHUD;
}
