#pragma once
#include <QStyledItemDelegate>

// One ignored application: its icon at 18 by 18, its name, and under it the
// application id in the caption font, cut in the middle when too long.
class ExcludedAppDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
