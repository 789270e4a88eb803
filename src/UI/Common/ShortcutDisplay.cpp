/*
 * Converts a stored shortcut, a virtual key code plus a CarbonModifiers mask, into Qt key
 * combinations and into display text split into key caps. A fixed code table feeds a hash built on
 * first use. keyCaps, string and keySequence look codes up there and map the mask to Qt modifiers,
 * while carbonModifierFlags maps Qt modifiers back. Codes absent from the table give empty
 * results, and the OrDefault variants then fall back to the default hotkey from AppSettings.
 */
#include "UI/Common/ShortcutDisplay.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Settings/CarbonModifiers.h"

namespace {

using namespace CarbonModifiers;

// A virtual key code's key, as Qt knows it; keypad keys carry the keypad flag.
struct KeyEntry {
    quint32 code;
    Qt::Key key;
    // Set only on keypad rows, so keypad digits and symbols become combinations distinct from
    // main-block keys with the same Qt::Key.
    bool keypad = false;
};

// Letters, main-block digits, punctuation, editing and navigation, function
// keys, keypad.
constexpr KeyEntry kKeys[] = {
    {0, Qt::Key_A},
    {11, Qt::Key_B},
    {8, Qt::Key_C},
    {2, Qt::Key_D},
    {14, Qt::Key_E},
    {3, Qt::Key_F},
    {5, Qt::Key_G},
    {4, Qt::Key_H},
    {34, Qt::Key_I},
    {38, Qt::Key_J},
    {40, Qt::Key_K},
    {37, Qt::Key_L},
    {46, Qt::Key_M},
    {45, Qt::Key_N},
    {31, Qt::Key_O},
    {35, Qt::Key_P},
    {12, Qt::Key_Q},
    {15, Qt::Key_R},
    {1, Qt::Key_S},
    {17, Qt::Key_T},
    {32, Qt::Key_U},
    {9, Qt::Key_V},
    {13, Qt::Key_W},
    {7, Qt::Key_X},
    {16, Qt::Key_Y},
    {6, Qt::Key_Z},

    {29, Qt::Key_0},
    {18, Qt::Key_1},
    {19, Qt::Key_2},
    {20, Qt::Key_3},
    {21, Qt::Key_4},
    {23, Qt::Key_5},
    {22, Qt::Key_6},
    {26, Qt::Key_7},
    {28, Qt::Key_8},
    {25, Qt::Key_9},

    {27, Qt::Key_Minus},
    {24, Qt::Key_Equal},
    {33, Qt::Key_BracketLeft},
    {30, Qt::Key_BracketRight},
    {42, Qt::Key_Backslash},
    {41, Qt::Key_Semicolon},
    {39, Qt::Key_Apostrophe},
    {43, Qt::Key_Comma},
    {47, Qt::Key_Period},
    {44, Qt::Key_Slash},
    {50, Qt::Key_QuoteLeft},

    {36, Qt::Key_Return},
    {76, Qt::Key_Enter},
    {48, Qt::Key_Tab},
    {49, Qt::Key_Space},
    {51, Qt::Key_Backspace},
    {117, Qt::Key_Delete},
    {53, Qt::Key_Escape},
    {123, Qt::Key_Left},
    {124, Qt::Key_Right},
    {125, Qt::Key_Down},
    {126, Qt::Key_Up},
    {115, Qt::Key_Home},
    {119, Qt::Key_End},
    {116, Qt::Key_PageUp},
    {121, Qt::Key_PageDown},
    {114, Qt::Key_Help},

    {122, Qt::Key_F1},
    {120, Qt::Key_F2},
    {99, Qt::Key_F3},
    {118, Qt::Key_F4},
    {96, Qt::Key_F5},
    {97, Qt::Key_F6},
    {98, Qt::Key_F7},
    {100, Qt::Key_F8},
    {101, Qt::Key_F9},
    {109, Qt::Key_F10},
    {103, Qt::Key_F11},
    {111, Qt::Key_F12},
    {105, Qt::Key_F13},
    {107, Qt::Key_F14},
    {113, Qt::Key_F15},
    {106, Qt::Key_F16},
    {64, Qt::Key_F17},
    {79, Qt::Key_F18},
    {80, Qt::Key_F19},

    {82, Qt::Key_0, true},
    {83, Qt::Key_1, true},
    {84, Qt::Key_2, true},
    {85, Qt::Key_3, true},
    {86, Qt::Key_4, true},
    {87, Qt::Key_5, true},
    {88, Qt::Key_6, true},
    {89, Qt::Key_7, true},
    {91, Qt::Key_8, true},
    {92, Qt::Key_9, true},
    {65, Qt::Key_Period, true},
    {67, Qt::Key_Asterisk, true},
    {69, Qt::Key_Plus, true},
    {75, Qt::Key_Slash, true},
    {78, Qt::Key_Minus, true},
    {81, Qt::Key_Equal, true},
    {71, Qt::Key_Clear, true},
};

const QHash<quint32, QKeyCombination>& keys()
{
    // Built on the first call and shared afterwards; a function-local static is initialized once.
    static const QHash<quint32, QKeyCombination> table = [] {
        QHash<quint32, QKeyCombination> keys;
        keys.reserve(std::size(kKeys));
        for (const KeyEntry& entry : kKeys)
            keys.insert(entry.code, QKeyCombination(entry.keypad ? Qt::KeypadModifier : Qt::NoModifier, entry.key));
        return keys;
    }();
    return table;
}

Qt::KeyboardModifiers qtModifiers(quint32 carbonModifiers)
{
    Qt::KeyboardModifiers modifiers;
    // Command maps to Control and control to Meta. carbonModifierFlags undoes exactly this
    // mapping, so converting both ways keeps these four flags.
    if (carbonModifiers & command) modifiers |= Qt::ControlModifier;
    if (carbonModifiers & option) modifiers |= Qt::AltModifier;
    if (carbonModifiers & shift) modifiers |= Qt::ShiftModifier;
    if (carbonModifiers & control) modifiers |= Qt::MetaModifier;
    return modifiers;
}

QString nativeText(QKeyCombination combination)
{
    return QKeySequence(combination).toString(QKeySequence::NativeText);
}

// Qt's native text, split into one cap per key. The key's own name comes
// last and may hold a "+" ("Num++"), so the modifiers are what precedes it.
QStringList caps(QKeyCombination combination)
{
    // The key alone keeps the keypad flag, so its name already carries the keypad prefix and is
    // cut from the full text with it. When Qt writes Ctrl with keypad plus as "Ctrl+Num++", the
    // key is "Num++" and the rest is "Ctrl+", giving the caps Ctrl and Num++.
    const QString key =
        nativeText(QKeyCombination(combination.keyboardModifiers() & Qt::KeypadModifier, combination.key()));
    const QString all = nativeText(combination);
    // SkipEmptyParts drops the empty piece after the last separator.
    QStringList caps = all.left(all.size() - key.size()).split(u'+', Qt::SkipEmptyParts);
    // Qt calls the logo key Meta; Linux desktops call it Super.
    for (QString& cap : caps) {
        if (cap == QLatin1String("Meta")) cap = QStringLiteral("Super");
    }
    caps << key;
    return caps;
}

} // namespace

namespace ShortcutDisplay {

const QHash<quint32, QString>& keyNames()
{
    // Names of the bare keys, without modifiers, keyed by the same codes as the table.
    static const QHash<quint32, QString> names = [] {
        QHash<quint32, QString> table;
        table.reserve(keys().size());
        for (auto it = keys().cbegin(); it != keys().cend(); ++it)
            table.insert(it.key(), nativeText(it.value()));
        return table;
    }();
    return names;
}

QStringList keyCaps(quint32 keyCode, quint32 carbonModifiers)
{
    const auto key = keys().constFind(keyCode);
    // An unknown code gives no caps, which the OrDefault variants take as the cue to fall back.
    if (key == keys().cend()) return {};
    return caps(QKeyCombination(key->keyboardModifiers() | qtModifiers(carbonModifiers), key->key()));
}

QString string(quint32 keyCode, quint32 carbonModifiers)
{
    return keyCaps(keyCode, carbonModifiers).join(u'+');
}

QStringList keyCapsOrDefault(quint32 keyCode, quint32 carbonModifiers)
{
    const QStringList caps = keyCaps(keyCode, carbonModifiers);
    if (!caps.isEmpty()) return caps;
    // The default hotkey is looked up in the same table and gives caps only if its code is there.
    return keyCaps(AppSettings::defaultHotkeyKeyCode, AppSettings::defaultHotkeyModifiers);
}

QString stringOrDefault(quint32 keyCode, quint32 carbonModifiers)
{
    return keyCapsOrDefault(keyCode, carbonModifiers).join(u'+');
}

QKeySequence keySequence(quint32 keyCode, quint32 carbonModifiers)
{
    const auto key = keys().constFind(keyCode);
    if (key == keys().cend()) return {};
    // The keypad flag from the table stays in the sequence alongside the mapped modifiers.
    return QKeySequence(QKeyCombination(key->keyboardModifiers() | qtModifiers(carbonModifiers), key->key()));
}

QStringList keyCaps(const QKeySequence& keys)
{
    if (keys.isEmpty()) return {};
    // Only the first combination of a multi-key sequence is shown.
    return caps(keys[0]);
}

QString string(const QKeySequence& keys)
{
    return keyCaps(keys).join(u'+');
}

} // namespace ShortcutDisplay

quint32 carbonModifierFlags(Qt::KeyboardModifiers modifiers)
{
    // The inverse of qtModifiers. Qt modifiers other than these four, such as the keypad flag, are
    // dropped.
    quint32 mask = 0;
    if (modifiers & Qt::ControlModifier) mask |= command;
    if (modifiers & Qt::ShiftModifier) mask |= shift;
    if (modifiers & Qt::AltModifier) mask |= option;
    if (modifiers & Qt::MetaModifier) mask |= control;
    return mask;
}
