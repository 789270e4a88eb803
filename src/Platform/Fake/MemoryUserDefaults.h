#pragma once
#include "Core/Settings/UserDefaults.h"

#include <QHash>
#include <QList>
#include <utility>

// User defaults in memory, keeping each value with its type. Records every
// write so tests can tell a repeated write from none.
class MemoryUserDefaults : public UserDefaults {
  public:
    QVariant object(const QString& key) const override { return m_values.value(key); }
    void set(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    // Every set() in order (a removal records an invalid value).
    const QList<std::pair<QString, QVariant>>& writes() const { return m_writes; }
    QList<QVariant> writes(const QString& key) const;
    void clearWrites() { m_writes.clear(); }

  private:
    QHash<QString, QVariant> m_values;
    QList<std::pair<QString, QVariant>> m_writes;
};
