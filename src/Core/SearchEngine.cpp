#include "Core/SearchEngine.h"

#include "Core/SearchFieldCache.h"
#include "Core/SearchQueryPlan.h"
#include "Core/SearchTermScore.h"

#include <algorithm>
#include <vector>

namespace SearchEngine {

namespace {

struct Term {
    std::string_view bytes;
    ByteMask mask;
};

struct Ranked {
    double score;
    double createdAt;
    qsizetype order;
};

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

unsigned kindBit(ItemKind kind)
{
    return 1u << unsigned(kind);
}

// The best score of a term over the item's search fields, if any field matches.
std::optional<double> bestScore(const Term& term, const PreparedItem& item)
{
    std::optional<double> best;
    for (const PreparedItem::Field& field : item.searchFields) {
        if (field.size < qsizetype(term.bytes.size()) || !field.mask.contains(term.mask)) continue;
        const std::optional<double> score = termScore(term.bytes, item.view(field));
        if (score && (!best || *score > *best)) best = score;
    }
    return best;
}

bool matchesApps(const std::vector<std::string_view>& needles, const PreparedItem& item)
{
    if (item.appFields.isEmpty()) return false;
    for (std::string_view needle : needles) {
        const bool found = std::any_of(item.appFields.begin(), item.appFields.end(), [&](const auto& field) {
            return item.view(field).find(needle) != std::string_view::npos;
        });
        if (!found) return false;
    }
    return true;
}

} // namespace

QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query, SearchFieldCache& cache)
{
    const QueryPlan plan(query);
    if (plan.unsatisfiable) return {};
    if (plan.isEmpty()) return items;

    unsigned kinds = ~0u;
    if (plan.kinds) {
        kinds = 0;
        for (ItemKind kind : *plan.kinds)
            kinds |= kindBit(kind);
    }
    std::vector<std::string_view> needles;
    for (const QByteArray& app : plan.apps)
        needles.push_back(view(app));
    std::vector<Term> terms;
    for (const QByteArray& bytes : plan.terms) {
        Term term{view(bytes), {}};
        term.mask.add(term.bytes);
        terms.push_back(term);
    }

    cache.beginSearch();
    std::vector<Ranked> kept;
    for (qsizetype order = 0; order < items.size(); ++order) {
        const ClipboardItem& item = items[order];
        if (!(kinds & kindBit(item.kind))) continue;
        double score = 0;
        if (!needles.empty() || !terms.empty()) {
            const PreparedItem& prepared = cache.prepared(item);
            if (!needles.empty() && !matchesApps(needles, prepared)) continue;
            bool matched = true;
            for (const Term& term : terms) {
                if (!prepared.searchMask.contains(term.mask)) {
                    matched = false;
                    break;
                }
                const std::optional<double> best = bestScore(term, prepared);
                if (!best) {
                    matched = false;
                    break;
                }
                score += *best;
            }
            if (!matched) continue;
        }
        kept.push_back(Ranked{score, item.createdAt, order});
    }
    cache.endSearch();

    std::stable_sort(kept.begin(), kept.end(), [](const Ranked& a, const Ranked& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
        return a.order < b.order;
    });
    QList<ClipboardItem> result;
    result.reserve(qsizetype(kept.size()));
    for (const Ranked& ranked : kept)
        result.append(items[ranked.order]);
    return result;
}

QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query)
{
    static SearchFieldCache cache;
    return filter(items, query, cache);
}

} // namespace SearchEngine
