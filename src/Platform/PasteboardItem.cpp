/*
 * Stores an item's data as an ordered list of type and bytes pairs, searched linearly; setData and
 * setString keep one entry per type, so types() has no duplicates.
 */
#include "Platform/PasteboardItem.h"

void PasteboardItem::setData(const QString& type, const QByteArray& data)
{
    for (auto& entry : m_entries) {
        if (entry.first == type) {
            // An existing type keeps its position, and only its bytes change.
            entry.second = data;
            return;
        }
    }
    m_entries.append({type, data});
}

void PasteboardItem::setString(const QString& type, const QString& text)
{
    setData(type, text.toUtf8());
}

QStringList PasteboardItem::types() const
{
    QStringList types;
    for (const auto& entry : m_entries)
        types.append(entry.first);
    return types;
}

std::optional<QByteArray> PasteboardItem::data(const QString& type) const
{
    for (const auto& entry : m_entries) {
        if (entry.first == type) return entry.second;
    }
    return std::nullopt;
}
