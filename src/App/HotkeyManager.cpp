/*
 * Keeps one global hot key registered with the backend and calls the activation callback when its
 * press arrives. registerHotkey checks the pair, returns at once for the pair already held, and
 * otherwise drops the old registration before trying the new one, retrying the old one when that
 * fails. The press handler is installed with each attempt and removed by unregister and by every
 * failed attempt. So the handler exists only while a registration does.
 */
#include "App/HotkeyManager.h"

#include "Core/GraphemeBreaks.h"
#include "Core/Log.h"
#include "Core/Settings/ShortcutRule.h"

#include <QList>

HotkeyManager::HotkeyManager(HotkeyBackend& backend, std::function<void()> onActivate)
    : m_backend(backend), m_onActivate(std::move(onActivate)), m_signature(fourCharCode(QStringLiteral("KRVA")))
{
}

HotkeyManager::~HotkeyManager()
{
    unregister();
}

quint32 HotkeyManager::fourCharCode(const QString& text)
{
    // The first four characters (grapheme clusters), every scalar of them.
    GraphemeBreaks& graphemes = GraphemeBreaks::forThisThread();
    graphemes.setText(text);
    const qsizetype end = graphemes.prefix(4).length;
    quint32 code = 0;
    for (char32_t scalar : text.left(end).toUcs4())
        code = (code << 8) | (scalar & 0xFF);
    return code;
}

bool HotkeyManager::registerHotkey(quint32 keyCode, quint32 modifiers)
{
    // A rejected pair also drops the current registration, so it leaves no hot key at all rather
    // than the old one.
    if (modifiers == 0) {
        Log::write(QStringLiteral("[Kestrova] ignoring global hot key without modifiers (keyCode ") +
                   QString::number(keyCode) + u')');
        unregister();
        return false;
    }
    // Whatever path a pair took to get here, the grab follows the recorder's
    // rule: Shift alone or plain Ctrl+V would be taken from every program.
    if (!ShortcutRule::accepts(keyCode, modifiers)) {
        Log::write(QStringLiteral("[Kestrova] ignoring global hot key keyCode ") + QString::number(keyCode) +
                   QStringLiteral(" modifiers ") + QString::number(modifiers) +
                   QStringLiteral(": a shortcut needs Ctrl, Alt or Super and may not be Ctrl+V"));
        unregister();
        return false;
    }
    // The same pair already held is not touched and counts as success.
    if (m_registered && m_registeredKeyCode == keyCode && m_registeredModifiers == modifiers) return true;

    // Saved before unregister clears them, so the old pair can be retried.
    const std::optional<quint32> previousKeyCode = m_registeredKeyCode;
    const std::optional<quint32> previousModifiers = m_registeredModifiers;
    unregister();
    if (attemptRegister(keyCode, modifiers)) return true;
    // The retry's result is ignored: false is returned even when the old pair comes back, and when
    // the retry also fails nothing is registered.
    if (previousKeyCode && previousModifiers) attemptRegister(*previousKeyCode, *previousModifiers);
    return false;
}

bool HotkeyManager::attemptRegister(quint32 keyCode, quint32 modifiers)
{
    // When the handler cannot be installed, the backend is never asked to register.
    if (!installHandlerIfNeeded()) return false;
    const HotkeyStatus status = m_backend.registerHotkey(keyCode, modifiers, HotkeyId{m_signature, m_identifier});
    if (status == HotkeyStatus::Ok) {
        m_registered = true;
        m_registeredKeyCode = keyCode;
        m_registeredModifiers = modifiers;
        return true;
    }
    Log::write(QStringLiteral("[Kestrova] RegisterEventHotKey failed (status ") + QString::number(statusCode(status)) +
               QStringLiteral(") for keyCode ") + QString::number(keyCode) + QStringLiteral(" modifiers ") +
               QString::number(modifiers));
    // Removing the handler on failure keeps no handler without a hot key; a following retry
    // installs it again.
    removeHandler();
    return false;
}

bool HotkeyManager::installHandlerIfNeeded()
{
    if (m_handlerInstalled) return true;
    // The callback captures this; the destructor's unregister removes it before the object goes.
    const HotkeyStatus status = m_backend.installHandler([this](HotkeyId id) { return handle(id); });
    if (status == HotkeyStatus::Ok) {
        m_handlerInstalled = true;
        return true;
    }
    Log::write(QStringLiteral("[Kestrova] InstallEventHandler failed (status ") + QString::number(statusCode(status)) +
               QStringLiteral("); global shortcut unavailable"));
    return false;
}

void HotkeyManager::unregister()
{
    if (m_registered) {
        const HotkeyStatus status = m_backend.unregisterHotkey();
        if (status != HotkeyStatus::Ok) {
            Log::write(QStringLiteral("[Kestrova] UnregisterEventHotKey failed (status ") +
                       QString::number(statusCode(status)) + u')');
        }
        m_registered = false;
    }
    // Cleared even when nothing was registered, so the getters report nullopt afterwards.
    m_registeredKeyCode.reset();
    m_registeredModifiers.reset();
    removeHandler();
}

void HotkeyManager::removeHandler()
{
    if (!m_handlerInstalled) return;
    const HotkeyStatus status = m_backend.removeHandler();
    if (status != HotkeyStatus::Ok) {
        Log::write(QStringLiteral("[Kestrova] RemoveEventHandler failed (status ") +
                   QString::number(statusCode(status)) + u')');
    }
    m_handlerInstalled = false;
}

HotkeyStatus HotkeyManager::handle(HotkeyId id)
{
    // A press with another number or signature is left to the backend as NotHandled, and the
    // callback is not called.
    if (id.number != m_identifier || id.signature != m_signature) return HotkeyStatus::NotHandled;
    if (m_onActivate) m_onActivate();
    return HotkeyStatus::Ok;
}
