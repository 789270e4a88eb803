/*
 * Lists the header's tabs as rows: row 0 is the Clipboard tab and row i is the pinboard at i - 1
 * in a copy of the store's pinboards. tabAt, pinboardAt and rowOf map between rows, tabs and
 * pinboards. The copy changes only in reload, which resets the model.
 */
#include "UI/Shelf/Header/PanelTabListModel.h"

#include "Core/Store/HistoryStore.h"

PanelTabListModel::PanelTabListModel(HistoryStore& store, QObject* parent)
    : QAbstractListModel(parent), m_store(store), m_pinboards(store.pinboards())
{
}

int PanelTabListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_pinboards.size()) + 1;
}

QVariant PanelTabListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Pinboard* pinboard = pinboardAt(index.row());
    switch (role) {
    case Qt::DisplayRole: return pinboard ? pinboard->name : QStringLiteral("Clipboard");
    case Qt::AccessibleTextRole:
        return pinboard ? pinboard->name + QStringLiteral(" pinboard") : QStringLiteral("Clipboard tab");
    case Qt::ToolTipRole: return pinboard ? QVariant(pinboard->name) : QVariant();
    default: return {};
    }
}

PanelTab PanelTabListModel::tabAt(int row) const
{
    const Pinboard* pinboard = pinboardAt(row);
    return pinboard ? PanelTab::pinboard(pinboard->id) : PanelTab::clipboard();
}

const Pinboard* PanelTabListModel::pinboardAt(int row) const
{
    // With 3 pinboards, rows 1 to 3 resolve and rows 0 and 4 give null. The pointer points into
    // the copy and is no longer valid once reload replaces it.
    if (row < 1 || row > m_pinboards.size()) return nullptr;
    return &m_pinboards.at(row - 1);
}

int PanelTabListModel::rowOf(const PanelTab& tab) const
{
    if (tab.isClipboard()) return 0;
    for (qsizetype i = 0; i < m_pinboards.size(); ++i)
        if (m_pinboards.at(i).id == *tab.pinboardID()) return int(i) + 1;
    // A pinboard ID that is not in the copy gives -1.
    return -1;
}

void PanelTabListModel::reload()
{
    // An unchanged list skips the reset, so the views keep their layout and scroll position.
    if (m_pinboards == m_store.pinboards()) return;
    beginResetModel();
    m_pinboards = m_store.pinboards();
    endResetModel();
}
