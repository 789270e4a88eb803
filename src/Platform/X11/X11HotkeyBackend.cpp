#include "Platform/X11/X11HotkeyBackend.h"

#include "Core/Settings/CarbonModifiers.h"
#include "Core/Settings/VirtualKeyTable.h"

#include <QPointer>
#include <QSocketNotifier>

// Xlib's macros (None, Bool, Status) clash with Qt: last.
#include "Platform/X11/ScopedXErrorTrap.h"
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

// The modifiers a shortcut can hold; anything else in an event's state
// (lock keys, AltGr) does not change which shortcut was pressed.
constexpr unsigned significantModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

unsigned xModifiers(quint32 carbonModifiers)
{
    unsigned mask = 0;
    if (carbonModifiers & CarbonModifiers::command) mask |= ControlMask;
    if (carbonModifiers & CarbonModifiers::option) mask |= Mod1Mask;
    if (carbonModifiers & CarbonModifiers::control) mask |= Mod4Mask;
    if (carbonModifiers & CarbonModifiers::shift) mask |= ShiftMask;
    return mask;
}

} // namespace

X11HotkeyBackend::X11HotkeyBackend(const QByteArray& displayName, QObject* parent) : QObject(parent)
{
    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!m_display) return;
    // Auto-repeat then sends further presses without releases in between,
    // which tells a held key from a new press.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(m_display, True, &supported);
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11HotkeyBackend::readEvents);
}

X11HotkeyBackend::~X11HotkeyBackend()
{
    unregisterHotkey();
    delete m_notifier;
    if (m_display) XCloseDisplay(m_display);
}

HotkeyStatus X11HotkeyBackend::installHandler(Handler handler)
{
    if (!m_display) return HotkeyStatus::Failed;
    m_handler = std::move(handler);
    return HotkeyStatus::Ok;
}

HotkeyStatus X11HotkeyBackend::removeHandler()
{
    m_handler = nullptr;
    return HotkeyStatus::Ok;
}

HotkeyStatus X11HotkeyBackend::registerHotkey(quint32 keyCode, quint32 carbonModifiers, HotkeyId id)
{
    if (!m_display) return HotkeyStatus::Failed;
    unregisterHotkey();

    const std::optional<quint32> keycode = VirtualKeyTable::xKeycode(keyCode);
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(m_display, &minKeycode, &maxKeycode);
    if (!keycode || int(*keycode) < minKeycode || int(*keycode) > maxKeycode) return HotkeyStatus::InvalidKey;
    // Bits outside the four map to nothing: grabbing the key alone would
    // swallow it in every program.
    const unsigned modifiers = xModifiers(carbonModifiers);
    if (modifiers == 0) return HotkeyStatus::InvalidModifiers;

    const Grab grab{*keycode, modifiers, lockVariants(), id};
    const Window root = DefaultRootWindow(m_display);
    int error = 0;
    {
        ScopedXErrorTrap trap(m_display);
        for (unsigned locks : grab.lockVariants) {
            XGrabKey(m_display, int(grab.keycode), grab.modifiers | locks, root, False, GrabModeAsync, GrabModeAsync);
        }
        error = trap.sync();
        // Some variants may have been granted before one was refused.
        if (error != 0) ungrab(grab);
    }
    readEventsLater();
    if (error != 0) {
        if (error == BadAccess) return HotkeyStatus::InUse;
        if (error == BadValue) return HotkeyStatus::InvalidKey;
        return HotkeyStatus::Failed;
    }
    m_grab = grab;
    m_held = false;
    return HotkeyStatus::Ok;
}

HotkeyStatus X11HotkeyBackend::unregisterHotkey()
{
    if (!m_grab) return HotkeyStatus::Ok;
    const Grab grab = *m_grab;
    m_grab.reset();
    m_held = false;
    int error = 0;
    {
        ScopedXErrorTrap trap(m_display);
        ungrab(grab);
        error = trap.sync();
    }
    readEventsLater();
    return error == 0 ? HotkeyStatus::Ok : HotkeyStatus::Failed;
}

void X11HotkeyBackend::ungrab(const Grab& grab)
{
    const Window root = DefaultRootWindow(m_display);
    for (unsigned locks : grab.lockVariants)
        XUngrabKey(m_display, int(grab.keycode), grab.modifiers | locks, root);
    XFlush(m_display);
}

std::vector<unsigned> X11HotkeyBackend::lockVariants() const
{
    // Num Lock is whichever modifier the keymap gives it (usually Mod2).
    const unsigned numLock = XkbKeysymToModifiers(m_display, XK_Num_Lock);
    if (numLock == 0 || (numLock & significantModifiers)) return {0, LockMask};
    return {0, LockMask, numLock, numLock | LockMask};
}

void X11HotkeyBackend::readEventsLater()
{
    // XSync may have queued events without the socket becoming readable.
    QMetaObject::invokeMethod(this, &X11HotkeyBackend::readEvents, Qt::QueuedConnection);
}

void X11HotkeyBackend::readEvents()
{
    QPointer<X11HotkeyBackend> self(this);
    while (self && m_display && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        handleEvent(event);
    }
}

void X11HotkeyBackend::handleEvent(const XEvent& event)
{
    if (!m_grab || (event.type != KeyPress && event.type != KeyRelease)) return;
    const XKeyEvent& key = event.xkey;
    if (key.keycode != m_grab->keycode) return;
    if (event.type == KeyRelease) {
        m_held = false;
        return;
    }
    if ((key.state & significantModifiers) != m_grab->modifiers || m_held) return;
    m_held = true;
    // The handler may unregister or replace itself; it runs from a copy.
    const Handler handler = m_handler;
    if (handler) handler(m_grab->id);
}
