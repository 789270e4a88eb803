/*
 * One row per stored excluded id, copied from AppSettings at construction and replaced wholesale,
 * inside a model reset, when the setting announces a new list. Names and icons come from the
 * resolver on each data call, and its cache holds them after the first lookup.
 */
#include "UI/MainWindow/Settings/ExcludedAppsModel.h"

#include "Core/Settings/AppSettings.h"
#include "UI/MainWindow/Settings/ExcludedAppResolver.h"

ExcludedAppsModel::ExcludedAppsModel(AppSettings& settings, ExcludedAppResolver& resolver, QObject* parent)
    : QAbstractListModel(parent), m_resolver(resolver), m_ids(settings.excludedBundleIDs())
{
    // The signal carries the new list (the setting stores it after announcing).
    connect(&settings, &AppSettings::excludedBundleIDsChanged, this, [this](const QStringList& ids) {
        beginResetModel();
        m_ids = ids;
        endResetModel();
    });
}

int ExcludedAppsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant ExcludedAppsModel::data(const QModelIndex& index, int role) const
{
    // Also turns away rows beyond the list, such as a stale index after a reset.
    if (!index.isValid() || index.row() >= m_ids.size()) return {};
    const QString& id = m_ids.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return m_resolver.resolve(id).name;
    case Qt::DecorationRole: return m_resolver.resolve(id).icon;
    case ApplicationIdRole:
    // The tooltip and ApplicationIdRole both give the raw stored id.
    case Qt::ToolTipRole: return id;
    // Spoken as the name then the id, for instance "Editor, org.example.Editor".
    case Qt::AccessibleTextRole: return m_resolver.resolve(id).name + QStringLiteral(", ") + id;
    default: return {};
    }
}
