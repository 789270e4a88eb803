#pragma once
#include "Core/Models/ClipboardItem.h"
#include "Core/Clock.h"
#include "Platform/Workspace.h"
#include "Platform/WorkspaceNotificationCenter.h"
#include "UI/Shelf/ScreenLayout.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QRect>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class HistoryStore;
class KestrovaPanel;
class QPropertyAnimation;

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
    };

    // Subscribes to the panel-height setting, the store's selection and the
    // activation of other applications. Store and settings must outlive it.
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
    // None until the first show.
    KestrovaPanel* panel() const { return m_panel.get(); }
    // The slide that moves the panel; none until the first show.
    QPropertyAnimation* slideAnimation() const { return m_slide; }

    void show();
    void hide();
    // The hot key and the open-shelf action: hide a visible shelf that is
    // not hiding, else show it (also back up during a slide-down).
    void toggle();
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

  signals:
    void isPreviewShownChanged(bool isPreviewShown);
    void isSearchRevealedChanged(bool isSearchRevealed);

  private:
    void subscribe();
    KestrovaPanel& ensurePanel();
    bool isPanelVisible() const;
    // The screen the panel lies on, else the one it would be shown on.
    std::optional<ScreenGeometry> panelScreen(const ScreenLayout& layout) const;
    void stopSlide();
    void slide(const QRect& to, bool easeOut, std::function<void()> completion);
    void didFinishShowing();

    HistoryStore& m_store;
    AppSettings& m_settings;
    Platform m_platform;

    bool m_isPreviewShown = false;
    bool m_isSearchRevealed = false;
    std::optional<RunningApplication> m_previousApp;
    std::unique_ptr<KestrovaPanel> m_panel;
    QPropertyAnimation* m_slide = nullptr;
    QMetaObject::Connection m_slideCompletion;
    // Where the running or last slide-up ends.
    QRect m_finalFrame;
    bool m_isHiding = false;
    int m_hideGeneration = 0;
    bool m_isSettled = false;
    std::optional<double> m_hiddenByOutsideClickAt;
    QList<QMetaObject::Connection> m_cancellables;
};
