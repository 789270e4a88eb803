#pragma once
#include "Platform/X11/XcbClient.h"

#include <QObject>
#include <optional>

class QSocketNotifier;
class X11Workspace;
class WorkspaceNotificationCenter;

// Watches the window manager's _NET_ACTIVE_WINDOW on the root window and
// posts didActivateApplication with the application of the newly active
// window each time it changes. Uses a connection of its own, read through a socket notifier,
// so Qt's event mask on the root window stays as Qt set it.
class X11ActivationObserver : public QObject {
    Q_OBJECT
  public:
    X11ActivationObserver(X11Workspace& workspace, WorkspaceNotificationCenter& center, QObject* parent = nullptr);
    ~X11ActivationObserver() override;

    bool isWatching() const { return m_notifier != nullptr; }

  private:
    void readEvents();

    X11Workspace& m_workspace;
    WorkspaceNotificationCenter& m_center;
    XcbClient m_x;
    xcb_atom_t m_activeWindowAtom = XCB_NONE;
    QSocketNotifier* m_notifier = nullptr;
    std::optional<quint32> m_lastActiveWindow;
};
