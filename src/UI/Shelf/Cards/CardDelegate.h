#pragma once
#include <QStyledItemDelegate>

class CardRail;

// Paints each row of the card rail as a card, through CardView; the rail
// tells it the card's state (selection, hover, their fades, thumbnail).
class CardDelegate : public QStyledItemDelegate {
  public:
    explicit CardDelegate(CardRail& rail);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Every row is as wide as the rail's step and as tall as the rail.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    CardRail& m_rail;
};
