#include "Platform/X11/X11GlobalMouseMonitor.h"

#include "Core/Log.h"
#include "Platform/X11/XcbClient.h"

#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

// Buttons 4 to 7 are wheel steps: scrolling is not a click.
bool isWheel(int button)
{
    return button >= 4 && button <= 7;
}

} // namespace

X11GlobalMouseMonitor::X11GlobalMouseMonitor(const QByteArray& displayName, QObject* parent) : QObject(parent)
{
    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!m_display) {
        Log::write(QStringLiteral("[Kestrova] cannot watch clicks outside the shelf: no X connection"));
        return;
    }
    int event = 0, error = 0;
    int major = 2, minor = 0;
    if (!XQueryExtension(m_display, "XInputExtension", &m_xiOpcode, &event, &error) ||
        XIQueryVersion(m_display, &major, &minor) != Success) {
        m_xiOpcode = -1;
        Log::write(QStringLiteral("[Kestrova] cannot watch clicks outside the shelf: no XInput 2"));
        return;
    }
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11GlobalMouseMonitor::readEvents);
}

X11GlobalMouseMonitor::~X11GlobalMouseMonitor()
{
    delete m_notifier;
    if (m_display) XCloseDisplay(m_display);
}

void X11GlobalMouseMonitor::select(bool rawPresses)
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (rawPresses) XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, int(sizeof(bits)), bits};
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    // Presses made before the selection reached the server are not ours;
    // those queued after a stop are dropped by the missing handler.
    XSync(m_display, False);
}

bool X11GlobalMouseMonitor::start(Handler handler)
{
    if (!isAvailable()) return false;
    m_handler = std::move(handler);
    select(true);
    return true;
}

void X11GlobalMouseMonitor::stop()
{
    if (!isAvailable() || !m_handler) return;
    m_handler = nullptr;
    select(false);
    readEvents();
}

bool X11GlobalMouseMonitor::isOverOwnWindow()
{
    // Down the stack of windows under the pointer: a window manager's frame,
    // then the client's window, then its children.
    Window window = DefaultRootWindow(m_display);
    for (int depth = 0; depth < 32; ++depth) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(m_display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) || child == None)
            return false;
        if (XcbClient::isQtWindow(xcb_window_t(child))) return true;
        window = child;
    }
    return false;
}

void X11GlobalMouseMonitor::readEvents()
{
    bool pressed = false;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode) continue;
        if (!XGetEventData(m_display, cookie)) continue;
        if (cookie->evtype == XI_RawButtonPress) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            if (!isWheel(raw->detail)) pressed = true;
        }
        XFreeEventData(m_display, cookie);
    }
    // One report per batch: a press arrives as one raw event per device.
    if (pressed && m_handler && !isOverOwnWindow()) {
        Handler handler = m_handler; // the handler may stop the monitor
        handler();
    }
}
