#pragma once
#include "Core/Models/PanelTab.h"
#include "Core/Models/Pinboard.h"

#include <QAbstractListModel>
#include <QList>

class HistoryStore;

// The header's tabs: the Clipboard tab, then one per pinboard in the store's
// order. Keeps its own copy of the (few) pinboards, taken on reload.
class PanelTabListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit PanelTabListModel(HistoryStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the tab's text; Qt::AccessibleTextRole: its screen-reader
    // label; Qt::ToolTipRole: a pinboard's whole name.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    PanelTab tabAt(int row) const;
    // The pinboard of the row; null for the Clipboard tab and unknown rows.
    const Pinboard* pinboardAt(int row) const;
    int rowOf(const PanelTab& tab) const;

    // Takes the store's pinboards afresh; nothing when they are unchanged.
    void reload();

  private:
    HistoryStore& m_store;
    QList<Pinboard> m_pinboards;
};
