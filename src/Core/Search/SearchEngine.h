#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QList>
#include <QString>

// The shelf's search: a query language of free-text terms and "type:" /
// "app:" filters, fuzzy byte matching and ranking.
namespace SearchEngine {

// The items that match `query`, best match first (ties: newer first, then
// input order); the input list itself when the query is empty or blank.
// Main thread only: keeps the lower-cased fields of recently searched items.
QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query);

} // namespace SearchEngine
