#pragma once
#include <QMenu>

// A menu that shows its items' keys in the program's shortcut symbols
// ("⌘,", "⇧⌘Z") instead of the desktop's "Ctrl+," text, so menus read like
// every other shortcut the program shows. The keys themselves are unchanged.
class SymbolShortcutMenu : public QMenu {
    Q_OBJECT
  public:
    explicit SymbolShortcutMenu(const QString& title, QWidget* parent = nullptr);

    // The item's text as the menu draws it, the keys after a tab.
    QString displayedText(const QAction* action) const;

  protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
