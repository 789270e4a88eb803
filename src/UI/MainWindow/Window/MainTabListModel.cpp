/*
 * Presents MainTabs::allCases as a flat list in which the row number is the tab's position in
 * allCases. tabRole gives the enum as an int, which the sidebar casts back.
 */
#include "UI/MainWindow/Window/MainTabListModel.h"

int MainTabListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(MainTabs::allCases().size());
}

QVariant MainTabListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const MainTab tab = MainTabs::allCases().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return MainTabs::title(tab);
    case tabRole: return QVariant::fromValue(int(tab));
    case symbolRole: return MainTabs::symbol(tab);
    default: return {};
    }
}

QModelIndex MainTabListModel::indexOf(MainTab tab) const
{
    // A tab absent from allCases has position -1, and index(-1) is an invalid index.
    return index(int(MainTabs::allCases().indexOf(tab)));
}
