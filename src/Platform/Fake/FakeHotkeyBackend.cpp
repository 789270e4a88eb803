/*
 * Implements the recording hotkey fake: each window-system call is appended to m_calls before its
 * outcome is decided, so refused calls still show up for tests. Registration checks the key, the
 * modifiers and pairs held elsewhere, and keeps at most one Registration; simulated presses hand
 * an id to whichever handler is installed at that moment.
 */
#include "Platform/Fake/FakeHotkeyBackend.h"

#include "Core/Settings/CarbonModifiers.h"
#include "Core/Settings/VirtualKeyTable.h"

HotkeyStatus FakeHotkeyBackend::installHandler(Handler handler)
{
    m_calls.append(QStringLiteral("installHandler"));
    // A failed install leaves any earlier handler in place.
    if (m_installStatus != HotkeyStatus::Ok) return m_installStatus;
    m_handler = std::move(handler);
    return HotkeyStatus::Ok;
}

HotkeyStatus FakeHotkeyBackend::removeHandler()
{
    m_calls.append(QStringLiteral("removeHandler"));
    if (m_removeStatus != HotkeyStatus::Ok) return m_removeStatus;
    m_handler = nullptr;
    return HotkeyStatus::Ok;
}

HotkeyStatus FakeHotkeyBackend::registerHotkey(quint32 keyCode, quint32 carbonModifiers, HotkeyId id)
{
    m_calls.append(QStringLiteral("register %1 %2").arg(keyCode).arg(carbonModifiers));
    // The previous registration is dropped first, so a refused registration leaves nothing
    // registered.
    m_registration.reset();
    if (!VirtualKeyTable::xKeycode(keyCode)) return HotkeyStatus::InvalidKey;
    if ((carbonModifiers & CarbonModifiers::all) == 0) return HotkeyStatus::InvalidModifiers;
    // Pairs are compared after masking to the four modifiers, so a mask with extra bits still
    // counts as the held pair.
    if (m_heldElsewhere.contains(pairKey(keyCode, carbonModifiers))) return HotkeyStatus::InUse;
    m_registration = Registration{keyCode, carbonModifiers, id};
    return HotkeyStatus::Ok;
}

HotkeyStatus FakeHotkeyBackend::unregisterHotkey()
{
    m_calls.append(QStringLiteral("unregister"));
    if (m_unregisterStatus != HotkeyStatus::Ok) return m_unregisterStatus;
    m_registration.reset();
    return HotkeyStatus::Ok;
}

void FakeHotkeyBackend::holdElsewhere(quint32 keyCode, quint32 carbonModifiers)
{
    m_heldElsewhere.insert(pairKey(keyCode, carbonModifiers));
}

void FakeHotkeyBackend::releaseElsewhere(quint32 keyCode, quint32 carbonModifiers)
{
    m_heldElsewhere.remove(pairKey(keyCode, carbonModifiers));
}

HotkeyStatus FakeHotkeyBackend::simulatePress()
{
    if (!m_registration) return HotkeyStatus::NotHandled;
    return simulatePress(m_registration->id);
}

HotkeyStatus FakeHotkeyBackend::simulatePress(HotkeyId id)
{
    // The handler may remove itself while it runs.
    const Handler handler = m_handler;
    return handler ? handler(id) : HotkeyStatus::NotHandled;
}

quint64 FakeHotkeyBackend::pairKey(quint32 keyCode, quint32 carbonModifiers)
{
    // keyCode fills the upper 32 bits and the masked modifiers the lower ones, so each pair maps
    // to one distinct key.
    return (quint64(keyCode) << 32) | (carbonModifiers & CarbonModifiers::all);
}
