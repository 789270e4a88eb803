#include "UI/Common/ShortcutDisplay.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Settings/CarbonModifiers.h"

namespace {

using namespace CarbonModifiers;

struct KeyName {
    quint32 code;
    const char16_t* name;
};

// Letters, main-block digits, punctuation, editing and navigation, function
// keys, keypad.
constexpr KeyName kKeyNames[] = {
    {0, u"A"},         {11, u"B"},        {8, u"C"},         {2, u"D"},         {14, u"E"},        {3, u"F"},
    {5, u"G"},         {4, u"H"},         {34, u"I"},        {38, u"J"},        {40, u"K"},        {37, u"L"},
    {46, u"M"},        {45, u"N"},        {31, u"O"},        {35, u"P"},        {12, u"Q"},        {15, u"R"},
    {1, u"S"},         {17, u"T"},        {32, u"U"},        {9, u"V"},         {13, u"W"},        {7, u"X"},
    {16, u"Y"},        {6, u"Z"},

    {29, u"0"},        {18, u"1"},        {19, u"2"},        {20, u"3"},        {21, u"4"},        {23, u"5"},
    {22, u"6"},        {26, u"7"},        {28, u"8"},        {25, u"9"},

    {27, u"-"},        {24, u"="},        {33, u"["},        {30, u"]"},        {42, u"\\"},       {41, u";"},
    {39, u"'"},        {43, u","},        {47, u"."},        {44, u"/"},        {50, u"`"},

    {36, u"\u21A9"},   {76, u"\u2324"},   {48, u"\u21E5"},   {49, u"Space"},    {51, u"\u232B"},   {117, u"\u2326"},
    {53, u"\u238B"},   {123, u"\u2190"},  {124, u"\u2192"},  {125, u"\u2193"},  {126, u"\u2191"},  {115, u"\u2196"},
    {119, u"\u2198"},  {116, u"\u21DE"},  {121, u"\u21DF"},  {114, u"Help"},

    {122, u"F1"},      {120, u"F2"},      {99, u"F3"},       {118, u"F4"},      {96, u"F5"},       {97, u"F6"},
    {98, u"F7"},       {100, u"F8"},      {101, u"F9"},      {109, u"F10"},     {103, u"F11"},     {111, u"F12"},
    {105, u"F13"},     {107, u"F14"},     {113, u"F15"},     {106, u"F16"},     {64, u"F17"},      {79, u"F18"},
    {80, u"F19"},

    {82, u"Keypad 0"}, {83, u"Keypad 1"}, {84, u"Keypad 2"}, {85, u"Keypad 3"}, {86, u"Keypad 4"}, {87, u"Keypad 5"},
    {88, u"Keypad 6"}, {89, u"Keypad 7"}, {91, u"Keypad 8"}, {92, u"Keypad 9"}, {65, u"Keypad ."}, {67, u"Keypad *"},
    {69, u"Keypad +"}, {75, u"Keypad /"}, {78, u"Keypad -"}, {81, u"Keypad ="}, {71, u"\u2327"},
};

} // namespace

namespace ShortcutDisplay {

const QHash<quint32, QString>& keyNames()
{
    static const QHash<quint32, QString> names = [] {
        QHash<quint32, QString> table;
        table.reserve(std::size(kKeyNames));
        for (const KeyName& key : kKeyNames)
            table.insert(key.code, QString::fromUtf16(key.name));
        return table;
    }();
    return names;
}

namespace {

// ⌃ ⌥ ⇧ ⌘, in that order, for the modifiers in the mask.
QString modifierSymbols(quint32 carbonModifiers)
{
    QString text;
    if (carbonModifiers & control) text += QChar(0x2303);
    if (carbonModifiers & option) text += QChar(0x2325);
    if (carbonModifiers & shift) text += QChar(0x21E7);
    if (carbonModifiers & command) text += QChar(0x2318);
    return text;
}

} // namespace

QString string(quint32 keyCode, quint32 carbonModifiers)
{
    const auto name = keyNames().constFind(keyCode);
    if (name == keyNames().cend()) return {};
    return modifierSymbols(carbonModifiers) + *name;
}

QString string(const QKeySequence& keys)
{
    if (keys.isEmpty()) return {};
    const QKeyCombination combination = keys[0];
    return modifierSymbols(carbonModifierFlags(combination.keyboardModifiers())) +
           QKeySequence(combination.key()).toString(QKeySequence::PortableText);
}

QString stringOrDefault(quint32 keyCode, quint32 carbonModifiers)
{
    const QString text = string(keyCode, carbonModifiers);
    if (!text.isEmpty()) return text;
    return string(AppSettings::defaultHotkeyKeyCode, AppSettings::defaultHotkeyModifiers);
}

} // namespace ShortcutDisplay

quint32 carbonModifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint32 mask = 0;
    if (modifiers & Qt::ControlModifier) mask |= command;
    if (modifiers & Qt::ShiftModifier) mask |= shift;
    if (modifiers & Qt::AltModifier) mask |= option;
    if (modifiers & Qt::MetaModifier) mask |= control;
    return mask;
}
