#pragma once
#include "Core/Models/ClipboardItem.h"
#include "Core/Paste/AccessibilityBookkeeping.h"
#include "Core/Paste/AccessibilityStatus.h"
#include "Core/Paste/PasteOutcome.h"
#include "Platform/WorkspaceNotificationCenter.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class AccessibilityTrust;
class CodeIdentity;
class KeystrokeSender;
class Pasteboard;
class Scheduler;
class UserDefaults;
class Workspace;

// Everything the paste service works through. Each reference must outlive
// the service.
struct PasteContext {
    Pasteboard& pasteboard;
    Workspace& workspace;
    KeystrokeSender& keystrokes;
    AccessibilityTrust& trust;
    CodeIdentity& codeIdentity;
    // The standard user defaults: the accessibility bookkeeping's keys.
    UserDefaults& defaults;
    // Runs the delayed keystroke on the main thread.
    Scheduler& scheduler;
    // Where image files are read; empty for the images folder.
    QString imagesFolder;
    // Gives an abridged item (ClipboardItem::abridged) its whole content, or
    // none when that cannot be had: HistoryStore::completeItem. Without it an
    // abridged item is never written.
    std::function<std::optional<ClipboardItem>(const ClipboardItem&)> completeItem = {};
    // Tells when the target has come forward, so the keystroke need not
    // wait out its whole delay.
    WorkspaceNotificationCenter& activations = WorkspaceNotificationCenter::shared();
};

// Brings an item back: puts it on the clipboard and, for a paste, sends the
// paste keystroke (Ctrl+V, Ctrl+Shift+V into a terminal) to the application
// the user came from. Also
// answers whether that keystroke is allowed (the accessibility status).
// Main thread only.
class PasteService {
  public:
    using AccessibilityStatus = ::AccessibilityStatus;
    using CopyOnlyReason = ::CopyOnlyReason;
    using PasteOutcome = ::PasteOutcome;

    // Between the paste and its keystroke: time for the target to come
    // forward and take the keyboard focus. The keystroke goes as soon as the
    // target is the active application; this is the most it waits.
    static constexpr int keystrokeDelayMs = 120;

    explicit PasteService(PasteContext context);
    PasteService(const PasteService&) = delete;
    PasteService& operator=(const PasteService&) = delete;

    // Replaces the clipboard's contents with the item. False, with a log
    // line, when its content cannot be had or the clipboard refuses it; the
    // clipboard then keeps what it held.
    bool write(const ClipboardItem& item, bool plainText);

    // write, then AppNotifications' kestrovaDidCopyItem with the item; false
    // (and no notification) when the write failed.
    bool copyToPasteboard(const ClipboardItem& item, bool plainText);

    // What a paste came to, told once: the outcome paste() returns, before
    // it returns, unless that is pasted; a pasted one once the keystroke
    // went to the target (pasted), or could not (copyOnly: the target was
    // gone by then, or the keystroke could not be made).
    using Settled = std::function<void(const PasteOutcome&)>;

    // write, then: choose the target (targetApp while it runs and is not
    // Kestrova, else the frontmost application unless that is Kestrova),
    // bring it forward when it is not active, and check the accessibility
    // status; when all is well, send the keystroke once the target is active
    // (on a later turn), or keystrokeDelayMs from now at the latest, unless
    // the target is gone by then. Returns at once; posts no notification.
    PasteOutcome paste(const ClipboardItem& item, bool plainText, const std::optional<RunningApplication>& targetApp,
                       Settled settled = {});

    // Read afresh on every call (from the context's defaults, or the given ones).
    AccessibilityStatus accessibilityStatus();
    AccessibilityStatus accessibilityStatus(UserDefaults& defaults);

    // The first step of every launch; see AccessibilityBookkeeping.
    static void recordInstallHistory(UserDefaults& defaults);

    // Dies with the service: the context for work scheduled to call it.
    QObject* lifetime() { return &m_lifetime; }

  private:
    std::optional<RunningApplication> pasteTarget(const std::optional<RunningApplication>& targetApp);
    void sendKeystroke(const RunningApplication& target, const Settled& settled);

    PasteContext m_context;
    AccessibilityBookkeeping m_bookkeeping;
    // Context of the scheduled keystroke: it dies with the service.
    QObject m_lifetime;
};
