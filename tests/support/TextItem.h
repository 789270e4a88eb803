#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QUuid>
#include <optional>

// A captured text as the monitor makes it, with a fresh id: its character
// and byte counts follow the text.
inline ClipboardItem textItem(const QString& text, double createdAt, std::optional<QUuid> pinboard = std::nullopt,
                              double sortOrder = 0)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::text;
    item.plainText = text;
    item.createdAt = createdAt;
    item.charCount = text.size();
    item.byteCount = text.toUtf8().size();
    item.pinboardID = pinboard;
    item.sortOrder = sortOrder;
    return item;
}
