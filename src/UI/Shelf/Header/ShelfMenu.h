#pragma once
#include <QMenu>

class QAction;

// A menu of the shelf: its dividers are light hairlines on the dark surface
// (the widget style draws them in a translucent black that vanishes there),
// and its destructive entries ("Delete Pinboard…") are red, so that they
// stand apart from the harmless ones.
class ShelfMenu : public QMenu {
    Q_OBJECT
  public:
    explicit ShelfMenu(QWidget* parent = nullptr);
    explicit ShelfMenu(const QString& title, QWidget* parent = nullptr);

    static void markDestructive(QAction* action);
    static bool isDestructive(const QAction* action);

  protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
