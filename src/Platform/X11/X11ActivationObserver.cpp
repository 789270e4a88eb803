#include "Platform/X11/X11ActivationObserver.h"

#include "Core/Log.h"
#include "Platform/WorkspaceNotificationCenter.h"
#include "Platform/X11/X11Workspace.h"

#include <QSocketNotifier>

X11ActivationObserver::X11ActivationObserver(X11Workspace& workspace, WorkspaceNotificationCenter& center,
                                             QObject* parent)
    : QObject(parent), m_workspace(workspace), m_center(center)
{
    if (!m_x.isConnected()) {
        Log::write(QStringLiteral("[Kestrova] cannot watch application activation: no X connection"));
        return;
    }
    m_activeWindowAtom = m_x.atom("_NET_ACTIVE_WINDOW");
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_x.connection(), m_x.root(), XCB_CW_EVENT_MASK, &mask);
    m_lastActiveWindow = m_x.cardinalProperty(m_x.root(), m_activeWindowAtom, XCB_ATOM_WINDOW);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_x.connection()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11ActivationObserver::readEvents);
    // Events that arrived with the replies above are already off the socket.
    readEvents();
}

X11ActivationObserver::~X11ActivationObserver() = default;

void X11ActivationObserver::readEvents()
{
    // Reading the property below may pull further events off the socket;
    // the loop goes on until a pass finds no change.
    for (;;) {
        bool activeWindowChanged = false;
        while (XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(m_x.connection())}) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (notify->atom == m_activeWindowAtom) activeWindowChanged = true;
        }
        if (xcb_connection_has_error(m_x.connection())) {
            if (m_notifier) m_notifier->setEnabled(false);
            return;
        }
        if (!activeWindowChanged) return;
        // The window manager also rewrites the property with the same window.
        const std::optional<quint32> active = m_x.cardinalProperty(m_x.root(), m_activeWindowAtom, XCB_ATOM_WINDOW);
        if (active == m_lastActiveWindow) continue;
        m_lastActiveWindow = active;
        // While focus moves the window manager may name no window for a
        // moment: that activates nobody.
        if (!active || *active == XCB_NONE) continue;
        emit m_center.didActivateApplication(m_workspace.applicationForWindow(*active));
    }
}
