/*
 * Filters and ranks clipboard items for a query. filter parses a QueryPlan, then, between the
 * cache's beginSearch and endSearch, drops items by kind, by required bytes, by app needles and by
 * terms. Each kept item's score is the sum of each term's best field score. Survivors sort by
 * score, then newest createdAt, then list position, and are copied out with prefetches running
 * ahead.
 */
#include "Core/SearchEngine.h"

#include "Core/SearchFieldCache.h"
#include "Core/SearchQueryPlan.h"
#include "Core/SearchTermScore.h"

#include <algorithm>
#include <vector>

namespace SearchEngine {

namespace {

// A term plus the set of its bytes, so fields lacking one are skipped unscanned.
struct Term {
    PreparedTerm prepared;
    ByteMask mask;
};

// order is the item's index in the input list: both the copy source and the last tie-break.
struct Ranked {
    double score;
    double createdAt;
    qsizetype order;
};

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// One bit per kind; the kind's value must be below the bit width of unsigned.
unsigned kindBit(ItemKind kind)
{
    return 1u << unsigned(kind);
}

// The best score of a term over the item's search fields, if any field matches.
std::optional<double> bestScore(const Term& term, const PreparedView& item)
{
    std::optional<double> best;
    for (const PreparedField* field = item.searchBegin(); field != item.searchEnd(); ++field) {
        // Skipping is only a shortcut: termScore gives nothing for a field shorter than the term
        // or missing any of its bytes.
        if (field->size < term.prepared.bytes.size() || !field->mask.contains(term.mask)) continue;
        const std::optional<double> score = termScore(term.prepared, item.view(*field));
        if (score && (!best || *score > *best)) best = score;
    }
    return best;
}

bool matchesApps(const std::vector<std::string_view>& needles, const PreparedView& item)
{
    // Needles are plain substrings, unscored; every needle must occur in some app field, and an
    // item with no app field never matches.
    if (item.appCount == 0) return false;
    for (std::string_view needle : needles) {
        const bool found = std::any_of(item.appBegin(), item.appEnd(), [&](const PreparedField& field) {
            return item.view(field).find(needle) != std::string_view::npos;
        });
        if (!found) return false;
    }
    return true;
}

void prefetchRecord(const ClipboardItem& item)
{
    const char* p = reinterpret_cast<const char*>(&item);
    for (std::size_t offset = 0; offset < sizeof(ClipboardItem); offset += 64)
        __builtin_prefetch(p + offset);
}

void prefetchHeader(const QString& text)
{
    // Prefetched for writing, as the copy bumps the reference count held there; a null header has
    // nothing to fetch.
    if (text.data_ptr().d) __builtin_prefetch(text.data_ptr().d, 1);
}

// Rare fields whose classes expose no header: their data lies next to it.
template <typename Container> void prefetchHeader(const Container& container)
{
    if (!container.isEmpty()) __builtin_prefetch(container.constData(), 1);
}

template <typename Text> void prefetchHeader(const std::optional<Text>& text)
{
    if (text) prefetchHeader(*text);
}

// Copying an item bumps the reference count of each of its strings, each
// likely a cache miss; asking for them early lets the misses overlap.
void prefetchHeaders(const ClipboardItem& item)
{
    prefetchHeader(item.plainText);
    prefetchHeader(item.rtfData);
    prefetchHeader(item.htmlString);
    prefetchHeader(item.imageFileName);
    prefetchHeader(item.thumbFileName);
    prefetchHeader(item.fileURLPaths);
    prefetchHeader(item.colorHex);
    prefetchHeader(item.urlString);
    prefetchHeader(item.sourceAppBundleID);
    prefetchHeader(item.sourceAppName);
}

} // namespace

QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query, SearchFieldCache& cache)
{
    const QueryPlan plan(query);
    if (plan.unsatisfiable) return {};
    if (plan.isEmpty()) return items;

    // All bits set lets every kind through when no "type:" or "kind:" token was given.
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
        Term term{PreparedTerm(view(bytes)), {}};
        term.mask.add(term.prepared.bytes);
        terms.push_back(term);
    }

    ByteMask required; // every term byte: an item whose fields lack one cannot match
    for (const Term& term : terms)
        required.add(term.mask);
    // A kind-only query never reads fields: every kept item scores 0, so createdAt orders them.
    const bool needsFields = !needles.empty() || !terms.empty();

    // Slots and fields are looked up by index into items, so the cache must begin on this very
    // list.
    cache.beginSearch(items);
    std::vector<Ranked> kept;
    for (qsizetype order = 0; order < items.size(); ++order) {
        const SearchFieldCache::Slot& slot = cache.slot(order);
        if (!(kinds & kindBit(slot.kind))) continue;
        double score = 0;
        if (needsFields) {
            // Requests the item eight ahead now, so its fields arrive while this one is scored.
            cache.prefetch(order + 8, required);
            const PreparedView& prepared = cache.fields(order);
            if (!prepared.searchMask.contains(required)) continue;
            if (!needles.empty() && !matchesApps(needles, prepared)) continue;
            bool matched = true;
            // Every term is required; the score adds each term's best field, e.g. 1400 plus 908.5
            // gives 2308.5.
            for (const Term& term : terms) {
                const std::optional<double> best = bestScore(term, prepared);
                if (!best) {
                    matched = false;
                    break;
                }
                score += *best;
            }
            if (!matched) continue;
        }
        kept.push_back(Ranked{score, slot.createdAt, order});
    }
    cache.endSearch();

    auto ranksBefore = [](const Ranked& a, const Ranked& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
        return a.order < b.order;
    };
    std::stable_sort(kept.begin(), kept.end(), ranksBefore);
    QList<ClipboardItem> result;
    result.reserve(qsizetype(kept.size()));
    const ClipboardItem* data = items.constData();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // The record is fetched 16 ahead so that, by 8 ahead, reading its string pointers for
        // prefetchHeaders no longer misses.
        if (i + 16 < kept.size()) prefetchRecord(data[kept[i + 16].order]);
        if (i + 8 < kept.size()) prefetchHeaders(data[kept[i + 8].order]);
        result.append(data[kept[i].order]);
    }
    return result;
}

QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query)
{
    // Kept across calls, so fields built by one search serve the next over the same items.
    static SearchFieldCache cache;
    return filter(items, query, cache);
}

} // namespace SearchEngine
