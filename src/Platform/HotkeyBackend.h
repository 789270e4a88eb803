#pragma once
#include <QtGlobal>
#include <functional>

// Outcome of a hot-key operation. The numbers are fixed so that log lines can
// show them as the status of the call.
enum class HotkeyStatus : qint32 {
    Ok = 0,
    // A handler's answer for a press that is not its own.
    NotHandled = -9874,
    // Another client holds the shortcut (X11: BadAccess on the grab).
    InUse = -9878,
    // The key code names no key this keyboard has.
    InvalidKey = -9879,
    // The mask holds none of the four modifiers (only unknown bits): the
    // grab would take the bare key from every program.
    InvalidModifiers = -50,
    // No connection to the window system, or any other failure it reports.
    Failed = -9860,
};

inline qint32 statusCode(HotkeyStatus status)
{
    return static_cast<qint32>(status);
}

// Tells a registration's presses apart: the owner's signature and a number.
struct HotkeyId {
    quint32 signature = 0;
    quint32 number = 0;
    friend bool operator==(const HotkeyId&, const HotkeyId&) = default;
};

// One system-wide keyboard shortcut. A shortcut is a macOS virtual key code
// (see VirtualKeyTable) and a mask of CarbonModifiers bits; bits outside the
// four modifiers are ignored. All calls and all handler calls happen on the
// main thread.
class HotkeyBackend {
  public:
    // Called once per press of the registered shortcut (a held key does not
    // repeat), with the id given at registration. The answer is Ok or NotHandled.
    using Handler = std::function<HotkeyStatus(HotkeyId)>;

    virtual ~HotkeyBackend() = default;

    // Installs the handler that receives presses, replacing any earlier one.
    // Failed when the window system cannot deliver key presses at all.
    virtual HotkeyStatus installHandler(Handler handler) = 0;
    // Presses arriving after this are dropped.
    virtual HotkeyStatus removeHandler() = 0;

    // Makes the pair the one registered shortcut; an earlier registration is
    // dropped first, also when this one fails. On failure nothing of the new
    // pair stays registered: InUse when another client holds it, InvalidKey
    // when the key code names no key, InvalidModifiers when the mask holds
    // none of the four modifiers, Failed otherwise.
    virtual HotkeyStatus registerHotkey(quint32 keyCode, quint32 carbonModifiers, HotkeyId id) = 0;
    // Frees the shortcut for other clients; Ok when nothing was registered.
    virtual HotkeyStatus unregisterHotkey() = 0;
};
