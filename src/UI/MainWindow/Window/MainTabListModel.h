#pragma once
#include "UI/MainWindow/Window/MainTab.h"

#include <QAbstractListModel>

// The sidebar's rows: one per page, in sidebar order.
class MainTabListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    static constexpr int tabRole = Qt::UserRole + 1;    // the row's MainTab
    static constexpr int symbolRole = Qt::UserRole + 2; // its symbol name

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QModelIndex indexOf(MainTab tab) const;
};
