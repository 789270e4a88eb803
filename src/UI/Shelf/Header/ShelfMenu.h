#pragma once
#include <QMenu>

class QAction;

// A menu of the shelf that draws its destructive entries ("Delete
// Pinboard…") in red, so that they stand apart from the harmless ones.
class ShelfMenu : public QMenu {
    Q_OBJECT
  public:
    using QMenu::QMenu;

    static void markDestructive(QAction* action);
    static bool isDestructive(const QAction* action);

  protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
