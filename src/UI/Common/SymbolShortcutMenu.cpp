/*
 * A menu that replaces only the key text after the tab in each item's style option with
 * ShortcutDisplay's wording. The item's label and the action's shortcut are left as they are.
 */
#include "UI/Common/SymbolShortcutMenu.h"

#include "UI/Common/ShortcutDisplay.h"

#include <QStyleOptionMenuItem>

SymbolShortcutMenu::SymbolShortcutMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

// Builds the same style option the menu paints with and returns its text, so the result equals
// what is drawn.
QString SymbolShortcutMenu::displayedText(const QAction* action) const
{
    QStyleOptionMenuItem option;
    initStyleOption(&option, action);
    return option.text;
}

void SymbolShortcutMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    // QMenu appends the keys after a tab unless the item's text names its own.
    if (!action || action->shortcut().isEmpty() || action->text().contains(u'\t')) return;
    // Everything up to and including the tab is kept; only Qt's key text after it is rewritten, so
    // "Undo\tCtrl+Z" keeps "Undo\t".
    const qsizetype tab = option->text.indexOf(u'\t');
    if (tab < 0) return;
    option->text = option->text.left(tab + 1) + ShortcutDisplay::string(action->shortcut());
}
