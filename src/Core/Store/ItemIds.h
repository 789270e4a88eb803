#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QList>
#include <QSet>
#include <QUuid>

// The ids of items, in their order: what deleting their rows takes.
inline QList<QUuid> idsOf(const QList<ClipboardItem>& items)
{
    QList<QUuid> ids;
    ids.reserve(items.size());
    for (const ClipboardItem& item : items)
        ids.append(item.id);
    return ids;
}

// The same ids as a set: what removing the items from memory takes.
inline QSet<QUuid> idSetOf(const QList<ClipboardItem>& items)
{
    QSet<QUuid> ids;
    ids.reserve(items.size());
    for (const ClipboardItem& item : items)
        ids.insert(item.id);
    return ids;
}
