#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QList>
#include <QString>
#include <vector>

// The shelf's search: a query language of free-text terms and "type:" /
// "app:" filters, fuzzy byte matching and ranking.
namespace SearchEngine {

// The items that match `query`, best match first (ties: newer first, then
// input order); the input list itself when the query is empty or blank.
// Keeps the lower-cased fields of recently searched items in a cache that
// all searches share (one search at a time; others wait).
QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query);

// The positions in `items` of what filter() would give, in its order, so a
// caller can show a result without copying its items. With `within`, only
// those positions (in any order) are looked at: they must hold every match,
// as the result of a query that this one narrows does (see narrows()).
std::vector<qsizetype> match(const QList<ClipboardItem>& items, const QString& query,
                             const std::vector<qsizetype>* within = nullptr);

// Whether every item that matches `query` also matches `wider`, whatever the
// items: true when each of the wider query's terms lies in order within one
// of this query's terms (as when a term is typed further), each of its "app:"
// values within one of this query's, and its kinds include this query's.
bool narrows(const QString& query, const QString& wider);

// How many of the items have their fields ready at their positions in the
// shared cache: all of them once a warm-up over this very list is done
// (tests, benchmarks). The warm-up itself is SearchWarmUp.
qsizetype preparedCount(const QList<ClipboardItem>& items);

} // namespace SearchEngine
