/*
 * Keeps current values in a hash and appends every set or removal to an ordered write log, which
 * writes(key) filters down to one key.
 */
#include "Platform/Fake/MemoryUserDefaults.h"

void MemoryUserDefaults::set(const QString& key, const QVariant& value)
{
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
    // Logged even when the value is invalid or unchanged, so tests can see a repeated write.
    m_writes.append({key, value});
}

void MemoryUserDefaults::remove(const QString& key)
{
    m_values.remove(key);
    m_writes.append({key, QVariant()});
}

QList<QVariant> MemoryUserDefaults::writes(const QString& key) const
{
    QList<QVariant> result;
    for (const auto& [k, v] : m_writes) {
        if (k == key) result << v;
    }
    return result;
}
