#pragma once
#include "Platform/HotkeyBackend.h"

#include <QString>
#include <functional>
#include <optional>

// The one global shortcut that toggles the shelf. Keeps exactly one
// registration; when a new shortcut cannot be registered the previous one is
// put back. The press handler is installed only while a registration exists
// or is being attempted.
class HotkeyManager {
  public:
    HotkeyManager(HotkeyBackend& backend, std::function<void()> onActivate);
    ~HotkeyManager();
    HotkeyManager(const HotkeyManager&) = delete;
    HotkeyManager& operator=(const HotkeyManager&) = delete;

    // Makes the pair the registered hot key; false when it cannot be (and the
    // previous pair, if any, has been put back).
    bool registerHotkey(quint32 keyCode, quint32 modifiers);
    void unregister();

    std::optional<quint32> registeredKeyCode() const { return m_registeredKeyCode; }
    std::optional<quint32> registeredModifiers() const { return m_registeredModifiers; }

    // The signature of the hot key's id, from its four-character text.
    static quint32 fourCharCode(const QString& text);

  private:
    bool attemptRegister(quint32 keyCode, quint32 modifiers);
    bool installHandlerIfNeeded();
    void removeHandler();
    HotkeyStatus handle(HotkeyId id);

    HotkeyBackend& m_backend;
    std::function<void()> m_onActivate;
    const quint32 m_signature;
    const quint32 m_identifier = 1;
    bool m_registered = false;
    bool m_handlerInstalled = false;
    std::optional<quint32> m_registeredKeyCode;
    std::optional<quint32> m_registeredModifiers;
};
