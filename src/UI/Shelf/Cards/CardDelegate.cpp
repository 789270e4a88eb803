/*
 * Draws each rail row by asking the rail for that row's item and card state, then handing both to
 * CardView inside the card rectangle the rail centres in the row.
 */
#include "UI/Shelf/Cards/CardDelegate.h"

#include "UI/Shelf/Cards/CardRail.h"
#include "UI/Shelf/Cards/CardView.h"

#include <QPainter>

CardDelegate::CardDelegate(CardRail& rail) : QStyledItemDelegate(&rail), m_rail(rail) {}

void CardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ClipboardItem* item = m_rail.itemAt(index.row());
    // A row without an item draws nothing.
    if (!item) return;
    // Saving and restoring keeps the antialiasing hint from carrying over to whatever the painter
    // draws next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    CardView::paint(*painter, CardRail::cardRect(option.rect), *item, m_rail.cardState(index.row(), *item));
    painter->restore();
}

QSize CardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_rail.itemSize();
}
