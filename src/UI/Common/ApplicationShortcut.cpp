#include "UI/Common/ApplicationShortcut.h"

#include <QKeyEvent>

const ApplicationShortcut* ApplicationShortcut::find(const QList<ApplicationShortcut>& shortcuts,
                                                     const QKeyEvent& event)
{
    // Keypad and group-switch flags say where the key is, not what it means.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(event.key())));
    for (const ApplicationShortcut& shortcut : shortcuts)
        if (shortcut.keys.matches(pressed) == QKeySequence::ExactMatch) return &shortcut;
    return nullptr;
}
