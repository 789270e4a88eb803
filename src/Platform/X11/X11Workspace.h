#pragma once
#include "Platform/ApplicationId.h"
#include "Platform/DesktopEntries.h"
#include "Platform/Workspace.h"
#include "Platform/X11/XcbClient.h"

// The workspace on an EWMH window manager: the frontmost application is the
// owner of _NET_ACTIVE_WINDOW (else of the input focus; Kestrova's own
// window counts only while it is shown and focused), named through its
// window properties and the XDG desktop entries; activation is a
// _NET_ACTIVE_WINDOW request to the window manager.
class X11Workspace final : public Workspace {
  public:
    explicit X11Workspace(std::unique_ptr<DesktopEntries> entries = nullptr);

    std::optional<RunningApplication> frontmostApplication() override;
    bool activate(const RunningApplication& application) override;
    bool isTerminated(const RunningApplication& application) override;
    bool openURL(const QUrl& url) override;
    bool openSystemSettings(const QUrl& pane) override;
    std::optional<ApplicationInfo> applicationInfo(const QString& bundleIdentifier) override;
    // By ApplicationId::isNamedBy, over the installed desktop entries.
    bool isNamedBy(const RunningApplication& application, const QString& name) override;
    qint64 currentProcessIdentifier() const override;
    // Someone owns the screen's _NET_WM_CM_Sn selection.
    bool isCompositing() override;
    // Motif window-manager hints: no decorations, close as the only function.
    void keepInPlace(quint64 window) override;
    // _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER, and the window type
    // _NET_WM_WINDOW_TYPE_UTILITY (the shelf) or _NOTIFICATION (the card).
    void markAsPanel(quint64 window, PanelRole role) override;

    // The application of one top-level window.
    RunningApplication applicationForWindow(xcb_window_t window);
    DesktopEntries& desktopEntries() { return *m_entries; }

  private:
    WindowApplicationHints hintsOf(xcb_window_t window);
    bool isOwnWindow(xcb_window_t window);
    // Viewable, with the input focus on it or inside it.
    bool isShownAndFocused(xcb_window_t window);
    xcb_window_t focusedTopLevel();
    xcb_window_t windowOfProcess(qint64 pid);

    XcbClient m_x;
    std::unique_ptr<DesktopEntries> m_entries;
};
