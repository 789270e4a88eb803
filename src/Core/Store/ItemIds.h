#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QList>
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
