#pragma once
#include "Platform/HotkeyBackend.h"

#include <QSet>
#include <QStringList>
#include <optional>

// Records what is asked of the window system; refuses shortcuts marked as
// held by another application, keys the key table does not know and masks
// without any of the four modifiers, like the X11 backend does. A test presses the shortcut with simulatePress().
class FakeHotkeyBackend final : public HotkeyBackend {
  public:
    struct Registration {
        quint32 keyCode;
        quint32 modifiers;
        HotkeyId id;
    };

    HotkeyStatus installHandler(Handler handler) override;
    HotkeyStatus removeHandler() override;
    HotkeyStatus registerHotkey(quint32 keyCode, quint32 carbonModifiers, HotkeyId id) override;
    HotkeyStatus unregisterHotkey() override;

    // Another application holds the pair (modifier bits outside the four
    // are ignored, as the real grab does) / lets it go again.
    void holdElsewhere(quint32 keyCode, quint32 carbonModifiers);
    void releaseElsewhere(quint32 keyCode, quint32 carbonModifiers);
    // Calls of that kind answer with this status and change nothing, until
    // it is set back to Ok.
    void failInstallHandler(HotkeyStatus status) { m_installStatus = status; }
    void failUnregister(HotkeyStatus status) { m_unregisterStatus = status; }
    void failRemoveHandler(HotkeyStatus status) { m_removeStatus = status; }

    // The user presses the registered shortcut: the handler's answer, or
    // NotHandled when nothing is registered or no handler is installed.
    HotkeyStatus simulatePress();
    // An event carrying any id reaches the handler, as a foreign one could.
    HotkeyStatus simulatePress(HotkeyId id);

    const std::optional<Registration>& registration() const { return m_registration; }
    bool hasHandler() const { return bool(m_handler); }
    // Every call in order: "installHandler", "removeHandler",
    // "register <keyCode> <modifiers>", "unregister".
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

  private:
    static quint64 pairKey(quint32 keyCode, quint32 carbonModifiers);

    Handler m_handler;
    std::optional<Registration> m_registration;
    QSet<quint64> m_heldElsewhere;
    HotkeyStatus m_installStatus = HotkeyStatus::Ok;
    HotkeyStatus m_unregisterStatus = HotkeyStatus::Ok;
    HotkeyStatus m_removeStatus = HotkeyStatus::Ok;
    QStringList m_calls;
};
