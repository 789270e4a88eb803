/*
 * Serves the store's visible items as list rows, reading them in place. m_count is the row count
 * last announced to views, and it changes only inside a reset, so views are never given more rows
 * than they were told of.
 */
#include "UI/Shelf/Cards/CardRailModel.h"

#include "Core/Models/UuidText.h"
#include "Core/Store/HistoryStore.h"
#include "UI/Shelf/Cards/CardView.h"

CardRailModel::CardRailModel(HistoryStore& store, QObject* parent) : QAbstractListModel(parent), m_store(store)
{
    m_count = int(m_store.visibleItems().size());
}

int CardRailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant CardRailModel::data(const QModelIndex& index, int role) const
{
    const ClipboardItem* item = itemAt(index.row());
    if (!item) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return CardView::accessibilityLabel(*item);
    case itemIDRole: return UuidText::format(item->id);
    default: return {};
    }
}

const ClipboardItem* CardRailModel::itemAt(int row) const
{
    const VisibleItems& visible = m_store.visibleItems();
    // Both bounds are checked: the store's list may shrink before the next reload, while views
    // still ask for rows up to m_count.
    if (row < 0 || row >= m_count || row >= visible.size()) return nullptr;
    return &visible[row];
}

int CardRailModel::rowOf(const QUuid& id) const
{
    const qsizetype row = m_store.visibleItems().indexOf(id);
    // A row at or past the announced count counts as absent until the next reload.
    return row < m_count ? int(row) : -1;
}

void CardRailModel::reload()
{
    // The count is taken between the begin and end of the reset, so views pick up the new count
    // only as part of the reset.
    beginResetModel();
    m_count = int(m_store.visibleItems().size());
    endResetModel();
}
