/*
 * Puts an item on the clipboard and, for a paste, sends the paste keystroke to another
 * application. A paste writes first, picks a target, brings it forward and checks the keystroke
 * permission, then hands the keystroke to ActivationWait. The returned outcome is therefore known
 * at once, while the settled callback hears the final outcome later. copyToPasteboard only writes
 * the item and announces the copy. Pending keystrokes use m_lifetime as their context, so they do
 * not run once that object is gone.
 */
#include "Core/Paste/PasteService.h"

#include "Core/AppNotifications.h"
#include "Core/Log.h"
#include "Core/Models/UuidText.h"
#include "Core/Paste/ActivationWait.h"
#include "Core/Paste/PasteboardWriter.h"
#include "Core/Scheduler.h"
#include "Platform/KeystrokeSender.h"
#include "Platform/Pasteboard.h"
#include "Platform/Workspace.h"

// The bookkeeping is handed the trust and code identity held in m_context, and it keeps them as
// references.
PasteService::PasteService(PasteContext context)
    : m_context(std::move(context)), m_bookkeeping(m_context.trust, m_context.codeIdentity)
{
}

bool PasteService::write(const ClipboardItem& item, bool plainText)
{
    // The items are built before the clipboard is touched, and the write
    // replaces the contents in one step: a failure leaves the user's
    // clipboard as it was.
    // An abridged item holds only the start of its text: the clipboard gets
    // the whole content or nothing.
    std::optional<ClipboardItem> whole;
    if (item.abridged) {
        // If there is no completeItem function, or it yields nothing, the abridged item is refused
        // rather than pasting its partial text.
        if (m_context.completeItem) whole = m_context.completeItem(item);
        if (!whole) {
            Log::write(QStringLiteral("Kestrova: the content of item ") + UuidText::format(item.id) +
                       QStringLiteral(" could not be read; nothing written to the pasteboard"));
            return false;
        }
    }
    const std::optional<QList<PasteboardItem>> items =
        PasteboardWriter::pasteboardItems(whole ? *whole : item, plainText, m_context.imagesFolder);
    if (!items) return false;
    if (!m_context.pasteboard.write(*items)) {
        Log::write(QStringLiteral("Kestrova: failed to write item ") + UuidText::format(item.id) +
                   QStringLiteral(" to the pasteboard"));
        return false;
    }
    return true;
}

bool PasteService::copyToPasteboard(const ClipboardItem& item, bool plainText)
{
    if (!write(item, plainText)) return false;
    // The copy is announced only after a successful write.
    emit AppNotifications::shared().kestrovaDidCopyItem(item);
    return true;
}

std::optional<RunningApplication> PasteService::pasteTarget(const std::optional<RunningApplication>& targetApp)
{
    Workspace& workspace = m_context.workspace;
    const qint64 own = workspace.currentProcessIdentifier();
    // An explicit target is used only while it is still running and is not Kestrova itself;
    // otherwise the frontmost application is used. For example, if the requested target has quit
    // and Kestrova is frontmost, there is no target.
    if (targetApp && !workspace.isTerminated(*targetApp) && targetApp->processIdentifier != own) return targetApp;
    std::optional<RunningApplication> front = workspace.frontmostApplication();
    if (front && front->processIdentifier != own) return front;
    return std::nullopt;
}

PasteOutcome PasteService::paste(const ClipboardItem& item, bool plainText,
                                 const std::optional<RunningApplication>& targetApp, Settled settled)
{
    // Passes each outcome to settled, if one is given, and also returns it. This keeps the
    // immediate result and the callback in agreement for every outcome decided here.
    auto settle = [&settled](const PasteOutcome& outcome) {
        if (settled) settled(outcome);
        return outcome;
    };
    if (!write(item, plainText)) return settle(PasteOutcome::notWritten());

    const std::optional<RunningApplication> target = pasteTarget(targetApp);
    if (!target) {
        Log::write(QStringLiteral("Kestrova: no paste target outside Kestrova; item copied but no paste keystroke "
                                  "was sent"));
        return settle(PasteOutcome::copyOnly(CopyOnlyReason::noTarget()));
    }
    // Activation happens before the permission check, so a copy-only outcome for a missing
    // permission still leaves the target in front.
    if (!m_context.workspace.isActive(*target)) m_context.workspace.activate(*target);

    const AccessibilityStatus status = accessibilityStatus();
    if (!status.isGranted()) {
        Log::write(QStringLiteral("Kestrova: the X server offers no XTEST extension; item copied but no paste "
                                  "keystroke was sent"));
        return settle(PasteOutcome::copyOnly(CopyOnlyReason::accessibility(status)));
    }

    // Sent to whatever has the focus by then, like a key the user presses.
    const RunningApplication chosen = *target;
    // The keystroke waits until the chosen application is frontmost, or for keystrokeDelayMs at
    // most. Because the callback runs after paste has returned, settled is captured by value; with
    // m_lifetime as the context, the callback is dropped if that object goes first.
    ActivationWait::start(
        {m_context.workspace, m_context.activations, m_context.scheduler},
        [chosen](const RunningApplication& front) { return Workspace::isSameApplication(chosen, front); },
        keystrokeDelayMs, &m_lifetime, [this, chosen, settled] { sendKeystroke(chosen, settled); });
    // Here, pasted means the keystroke is scheduled. The settled callback may still report
    // copyOnly if the target is gone or the send fails.
    return PasteOutcome::pasted(*target);
}

void PasteService::sendKeystroke(const RunningApplication& target, const Settled& settled)
{
    auto settle = [&settled](const PasteOutcome& outcome) {
        if (settled) settled(outcome);
    };
    // Gone since it was chosen (it quit, or closed its window): the keys
    // would reach whatever window has the focus now, or none.
    if (m_context.workspace.isTerminated(target)) {
        Log::write(QStringLiteral("Kestrova: the paste target is gone; item copied but the paste keystroke was not "
                                  "sent"));
        settle(PasteOutcome::copyOnly(CopyOnlyReason::noTarget()));
        return;
    }
    // Terminals receive Control+Shift+V; every other application receives Control+V.
    const PasteChord chord = target.isTerminal ? PasteChord::controlShiftV : PasteChord::controlV;
    switch (m_context.keystrokes.sendPasteChord(chord)) {
    case KeystrokeSender::Result::sent: settle(PasteOutcome::pasted(target)); return;
    case KeystrokeSender::Result::sourceUnavailable:
        Log::write(QStringLiteral("Kestrova: could not reach the X server's XTEST extension for the paste keystroke"));
        break;
    case KeystrokeSender::Result::eventsUnavailable:
        Log::write(QStringLiteral("Kestrova: could not create the paste key events"));
        break;
    }
    // After a failed send, the reported status is asked afresh and may even say granted, although
    // no keys were sent.
    settle(PasteOutcome::copyOnly(CopyOnlyReason::accessibility(accessibilityStatus())));
}

AccessibilityStatus PasteService::accessibilityStatus()
{
    return accessibilityStatus(m_context.defaults);
}

AccessibilityStatus PasteService::accessibilityStatus(UserDefaults& defaults)
{
    // Forwards to the bookkeeping, which may also refresh the remembered build and requirement in
    // these defaults.
    return m_bookkeeping.status(defaults);
}

void PasteService::recordInstallHistory(UserDefaults& defaults)
{
    AccessibilityBookkeeping::recordInstallHistory(defaults);
}
