#pragma once
#include <QHash>
#include <QKeySequence>
#include <QString>
#include <Qt>

// How a stored shortcut (macOS virtual key code + Carbon modifier bits) reads
// on screen, e.g. "⇧⌘V". On Linux Command is Ctrl, Option is Alt and Control
// is Super; the symbols stay as users of the design know them.
namespace ShortcutDisplay {
// The one key-name table: 99 keys, by virtual key code.
const QHash<quint32, QString>& keyNames();
// Modifier symbols in the fixed order ⌃ ⌥ ⇧ ⌘, then the key's name; the empty
// string for a key code without a name, whatever the modifiers.
QString string(quint32 keyCode, quint32 carbonModifiers);
// The pages' reading of the stored shelf shortcut: its string, or the default
// shortcut's when the key has no name.
QString stringOrDefault(quint32 keyCode, quint32 carbonModifiers);
// A menu item's keys in the same symbols: Ctrl+Shift+Z reads "⇧⌘Z", Ctrl+,
// reads "⌘,". The empty string for an empty sequence.
QString string(const QKeySequence& keys);
} // namespace ShortcutDisplay

// The Carbon mask of a key event's modifiers; every other flag is dropped.
quint32 carbonModifierFlags(Qt::KeyboardModifiers modifiers);
