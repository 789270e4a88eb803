#pragma once
#include "Core/Clock.h"
#include "Core/Models/ClipboardItem.h"
#include "Core/Scheduler.h"
#include "Platform/Announcer.h"
#include "Platform/Workspace.h"
#include "Platform/WorkspaceNotificationCenter.h"
#include "UI/Common/ApplicationShortcut.h"
#include "UI/Shelf/Panel/ScreenLayout.h"

#include <QIcon>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class CopyConfirmation;
class CopyHUDController;
class GlobalMouseMonitor;
class HistoryStore;
class KestrovaPanel;
class PasteOutcome;
class PasteService;
class PanelRootView;
class QPropertyAnimation;
class QWindow;
class ShelfEventMonitors;

// Owns the shelf: one frameless panel that slides up from below the bottom
// edge of the screen under the pointer, as wide as that screen's visible
// area, and slides back down when dismissed. Built once, on the first show,
// and kept. Main thread only.
class PanelController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPreviewShown READ isPreviewShown WRITE setPreviewShown NOTIFY isPreviewShownChanged)
    Q_PROPERTY(bool isSearchRevealed READ isSearchRevealed WRITE setSearchRevealed NOTIFY isSearchRevealedChanged)

  public:
    static constexpr int slideDurationMs = 220;
    // A status-item click this soon after an outside click hid the shelf
    // was that same click: it does not reopen the shelf.
    static constexpr double outsideClickGraceSeconds = 0.4;

    // What the controller needs from the desktop; all must outlive it.
    struct Platform {
        Workspace& workspace;
        WorkspaceNotificationCenter& workspaceNotifications = WorkspaceNotificationCenter::shared();
        Clock& clock = SystemClock::shared();
        std::function<ScreenLayout()> screens = &ScreenLayout::current;
        // Writes the pasted item and sends the paste keystroke; without
        // one a paste does nothing.
        PasteService* pasteService = nullptr;
        // Presses in other programs while the shelf is shown; none: only
        // presses in this program's windows are seen.
        GlobalMouseMonitor* globalMouseMonitor = nullptr;
        // The tray icon's place on the screen (empty when it has none).
        std::function<QRect()> statusItemFrame = {};
        // The confirmation card's direct-paste link.
        std::function<void()> openDirectPasteHelp = {};
        // Application icons for the confirmation card, by application id.
        std::function<QIcon(const std::optional<QString>&)> appIcon = {};
        Scheduler& scheduler = MainQueueScheduler::shared();
        Announcer& announcer = LoggingAnnouncer::shared();
    };

    // From the paste request to the paste service's call, at most: it goes
    // on as soon as the application pasted into is in front. When that
    // application has quit, the wait for the next one starts only once the
    // shelf is gone, so it may last the slide as well.
    static constexpr int pasteHandOverMs = 150;
    // From the paste to its confirmation card.
    static constexpr int confirmationDelayMs = 120;
    // From ordering out this program's active window to the toggle, at most.
    static constexpr int handOverFromOwnWindowMs = 500;

    // Subscribes to the panel-height setting, the store's selection, the
    // activation of other applications and of this program's other windows.
    // Store and settings must outlive it.
    PanelController(HistoryStore& store, AppSettings& settings, Platform platform, QObject* parent = nullptr);
    ~PanelController() override;

    // Published: every assignment is announced, equal values included.
    bool isPreviewShown() const { return m_isPreviewShown; }
    void setPreviewShown(bool shown);
    bool isSearchRevealed() const { return m_isSearchRevealed; }
    void setSearchRevealed(bool revealed);

    // The application that was in front when the shelf was shown: the paste
    // target. None when it was this program.
    const std::optional<RunningApplication>& previousApp() const { return m_previousApp; }
    // The slide-up has finished (and no hide has started since).
    bool isSettled() const { return m_isSettled; }
    HistoryStore& store() const { return m_store; }
    AppSettings& settings() const { return m_settings; }
    Workspace& workspace() const { return m_platform.workspace; }
    // The main menu's keys that work in every window; the shelf runs them
    // for the keys it does not take itself.
    void setApplicationShortcuts(QList<ApplicationShortcut> shortcuts)
    {
        m_applicationShortcuts = std::move(shortcuts);
    }
    const QList<ApplicationShortcut>& applicationShortcuts() const { return m_applicationShortcuts; }
    // None until the first show.
    KestrovaPanel* panel() const { return m_panel.get(); }
    // The panel's view; none until the first show.
    PanelRootView* rootView() const;
    // The slide that moves the panel; none until the first show.
    QPropertyAnimation* slideAnimation() const { return m_slide; }

    void show();
    void hide();
    // The hot key and the open-shelf action: hide a visible shelf that is
    // not hiding, else show it (also back up during a slide-down).
    void toggle();
    // The open-shelf action of this program's active window, which has just
    // been ordered out: the window manager puts another window in front,
    // and that activation would hide a shelf shown at once. The toggle waits
    // for it (the window the shelf then opens over and pastes into), at
    // most handOverFromOwnWindowMs when no other window comes forward.
    void toggleAfterOwnWindowHides();
    // The status item's click: hides a visible or hiding shelf; shows it
    // unless an outside click hid it less than 0.4 s ago.
    void toggleFromStatusItem();
    // A click outside the shelf: remembers when, then hides.
    void hideAfterOutsideClick();

    // Re-frames a shown shelf for the height at once. Takes the value, as
    // the setting announces it before storing it.
    void applyPanelHeight(double panelHeight);
    // Closes the preview when the selection is gone or no longer visible.
    void reconcilePreview(const std::optional<QUuid>& selectedItemID);
    // The selected visible item, else the first visible one; none when
    // nothing is visible.
    std::optional<ClipboardItem> selectedItem() const;

    // The panel is on screen and not sliding down: the state in which it
    // takes keys and watches clicks.
    bool isShown() const { return isPanelVisible() && !m_isHiding; }
    bool isPanelVisible() const;
    bool isHiding() const { return m_isHiding; }
    // Where the pointer is, in global coordinates.
    QPoint pointerLocation() const { return m_platform.screens().pointer; }

    // Hides the shelf, then, once the application the shelf was opened over
    // is in front again (0.15 s at most), hands the item to the paste
    // service for it, and confirms the outcome once the keystroke has gone.
    // A request while one is under way is dropped. Without
    // plainText the plain-text setting decides.
    void paste(const ClipboardItem& item, bool plainText);
    void paste(const ClipboardItem& item);
    bool isPasteInFlight() const { return m_pasteInFlight; }
    // The card menu's Copy goes straight to it; none in some tests.
    PasteService* pasteService() const { return m_platform.pasteService; }

    // The confirmation card, created on first use.
    CopyHUDController& copyHUD();
    ShelfEventMonitors& eventMonitors() const { return *m_eventMonitors; }

  signals:
    void isPreviewShownChanged(bool isPreviewShown);
    void isSearchRevealedChanged(bool isSearchRevealed);

  private:
    void subscribe();
    KestrovaPanel& ensurePanel();
    // Tells the user what a paste did: the card, or only an announcement
    // for a paste into the application the shelf was opened over.
    void confirm(const PasteOutcome& outcome, const ClipboardItem& item,
                 const std::optional<RunningApplication>& cameFrom, const std::optional<ScreenGeometry>& screen);
    // A paste that put nothing on the clipboard: says so, and drops the
    // card when its copy is no longer in the database.
    void tellNotPasted(const ClipboardItem& item, const std::optional<ScreenGeometry>& screen);
    // A card's Copy command: the card, above the shelf while it is shown.
    void confirmCopy(const ClipboardItem& item);
    void showPasteConfirmation(const CopyConfirmation& confirmation, const ScreenGeometry& screen);
    void showConfirmation(const CopyConfirmation& confirmation, const ScreenGeometry& screen,
                          const std::optional<QRect>& above);
    // The screen the panel lies on, else the one it would be shown on.
    std::optional<ScreenGeometry> panelScreen(const ScreenLayout& layout) const;
    void stopSlide();
    void slide(const QRect& to, bool easeOut, std::function<void()> completion);
    void didFinishShowing();

    HistoryStore& m_store;
    AppSettings& m_settings;
    Platform m_platform;
    QList<ApplicationShortcut> m_applicationShortcuts;

    bool m_isPreviewShown = false;
    bool m_isSearchRevealed = false;
    std::optional<RunningApplication> m_previousApp;
    std::unique_ptr<KestrovaPanel> m_panel;
    // The native window the window manager was last asked to keep in place.
    quint64 m_windowKeptInPlace = 0;
    // The panel owns it; gone when a test puts another view in its place.
    QPointer<PanelRootView> m_rootView;
    QPropertyAnimation* m_slide = nullptr;
    QMetaObject::Connection m_slideCompletion;
    // Where the running or last slide-up ends.
    QRect m_finalFrame;
    bool m_isHiding = false;
    int m_hideGeneration = 0;
    bool m_isSettled = false;
    std::optional<double> m_hiddenByOutsideClickAt;
    bool m_pasteInFlight = false;
    std::unique_ptr<CopyHUDController> m_copyHUD;
    std::unique_ptr<ShelfEventMonitors> m_eventMonitors;
    // Present while a toggle waits for another window to come forward.
    QPointer<QObject> m_handOver;
    // The last of this program's windows to have had the keyboard.
    QPointer<QWindow> m_lastFocusWindow;
    QList<QMetaObject::Connection> m_cancellables;
};
