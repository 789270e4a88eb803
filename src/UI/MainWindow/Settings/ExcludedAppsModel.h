#pragma once
#include <QAbstractListModel>
#include <QStringList>

class AppSettings;
class ExcludedAppResolver;

// The ignored applications in stored order, one row per application id,
// following the setting.
class ExcludedAppsModel : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Role { ApplicationIdRole = Qt::UserRole + 1 };

    ExcludedAppsModel(AppSettings& settings, ExcludedAppResolver& resolver, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the name; decoration: the icon; ApplicationIdRole: the id.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    ExcludedAppResolver& m_resolver;
    QStringList m_ids;
};
