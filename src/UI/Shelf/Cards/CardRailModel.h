#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QAbstractListModel>
#include <QUuid>

class HistoryStore;

// The card rail's rows: the store's visible items, read in place. The model
// keeps no copy (a share of the store's list would make the store copy every
// item at its next change); it keeps only the row count it last announced,
// and a reload resets it, which costs the same at 100,000 items as at ten.
class CardRailModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // The item's id as text (36 characters, upper case).
    static constexpr int itemIDRole = Qt::UserRole + 1;

    explicit CardRailModel(HistoryStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::AccessibleTextRole and Qt::DisplayRole: the card's screen-reader
    // label; itemIDRole: the item's id.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The item shown at the row; null for a row the store no longer has
    // (between a change of the store and the next reload).
    const ClipboardItem* itemAt(int row) const;
    // The row of the visible item with that id, else -1.
    int rowOf(const QUuid& id) const;

    // Takes the store's visible items afresh.
    void reload();

  private:
    HistoryStore& m_store;
    int m_count = 0;
};
