#pragma once
#include "Core/Models/ItemKind.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace SearchEngine {

// What one query string asks for, built afresh for every search. Internal to
// the search; SearchEngine::filter is its only user (and the tests).
struct QueryPlan {
    // Union of the kinds named by "type:" and "kind:" tokens; none: no kind filter.
    std::optional<QSet<ItemKind>> kinds;
    // "app:" / "source:" values, lower-cased and quote-trimmed, as UTF-8, in token order.
    QList<QByteArray> apps;
    // Free-text tokens, lower-cased and quote-trimmed, as UTF-8, in token order.
    QList<QByteArray> terms;
    // A "type:" or "kind:" value named no kind at all: nothing can match.
    bool unsatisfiable = false;

    QueryPlan() = default;
    explicit QueryPlan(const QString& query);

    bool isEmpty() const { return !kinds && apps.isEmpty() && terms.isEmpty() && !unsatisfiable; }
};

} // namespace SearchEngine
