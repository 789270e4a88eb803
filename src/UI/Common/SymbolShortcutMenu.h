#pragma once
#include <QMenu>

// A menu that writes its items' keys through the program's one shortcut
// display, so a menu reads like every other shortcut the program shows (the
// logo key is Super, not Qt's Meta). The keys themselves are unchanged.
class SymbolShortcutMenu : public QMenu {
    Q_OBJECT
  public:
    explicit SymbolShortcutMenu(const QString& title, QWidget* parent = nullptr);

    // The item's text as the menu draws it, the keys after a tab.
    QString displayedText(const QAction* action) const;

  protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
