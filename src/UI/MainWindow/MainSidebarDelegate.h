#pragma once
#include <QStyledItemDelegate>

// Paints a sidebar row: the tab's symbol and title on a capsule that is
// violet when selected and faint while the pointer is over it.
class MainSidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    static constexpr int rowHeight = 32;
    // The gap below each row.
    static constexpr int rowSpacing = 3;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
