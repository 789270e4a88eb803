#pragma once
#include <QStyledItemDelegate>
#include <functional>

// Paints a sidebar row: the tab's symbol and title on a capsule that is
// violet when selected and faint while the pointer is over it.
class MainSidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // The gap below each row.
    static constexpr int rowSpacing = 3;
    // A row's capsule: the title's line with padding 7 above and below.
    static int rowHeight();

    using QStyledItemDelegate::QStyledItemDelegate;

    // How far the hover fill of a row has faded in (0 to 1); without it the
    // fill follows the pointer at once.
    void setHoverProgress(std::function<qreal(int row)> progress) { m_hoverProgress = std::move(progress); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    std::function<qreal(int row)> m_hoverProgress;
};
