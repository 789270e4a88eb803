#pragma once
#include <QHash>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <Qt>

// How a stored shortcut (macOS virtual key code + Carbon modifier bits) reads
// on screen: as Linux desktops write it, "Ctrl+Alt+V", "Shift+Return". Qt's
// native text of the key sequence gives the names and their order; Command is
// Ctrl, Option is Alt, Shift is Shift and Control is the key desktops call
// Super (Qt's Meta).
namespace ShortcutDisplay {
// The one key table's names: 99 keys, by virtual key code.
const QHash<quint32, QString>& keyNames();
// One key cap per key, modifiers first ("Ctrl", "Alt", "V"); empty for a key
// code without a name, whatever the modifiers.
QStringList keyCaps(quint32 keyCode, quint32 carbonModifiers);
// The caps joined as the desktop writes a shortcut ("Ctrl+Alt+V").
QString string(quint32 keyCode, quint32 carbonModifiers);
// The pages' reading of the stored shelf shortcut: its caps or string, or the
// default shortcut's when the key has no name.
QStringList keyCapsOrDefault(quint32 keyCode, quint32 carbonModifiers);
QString stringOrDefault(quint32 keyCode, quint32 carbonModifiers);
// The stored shortcut as Qt's key sequence, for a menu item's keys; empty for
// a key code without a name.
QKeySequence keySequence(quint32 keyCode, quint32 carbonModifiers);
// A menu item's or a page's keys in the same words: Ctrl+Shift+Z reads
// "Ctrl+Shift+Z". Empty for an empty sequence.
QStringList keyCaps(const QKeySequence& keys);
QString string(const QKeySequence& keys);
} // namespace ShortcutDisplay

// The Carbon mask of a key event's modifiers; every other flag is dropped.
quint32 carbonModifierFlags(Qt::KeyboardModifiers modifiers);
