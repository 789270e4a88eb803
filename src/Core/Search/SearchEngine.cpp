#include "Core/Search/SearchEngine.h"

#include "Core/Search/SearchFieldCache.h"
#include "Core/Search/SearchQueryPlan.h"
#include "Core/Search/SearchTermScore.h"
#include "Core/Search/SearchThreads.h"

#include <QMutex>
#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <vector>

namespace SearchEngine {

namespace {

std::vector<qsizetype> everyPosition(qsizetype count)
{
    std::vector<qsizetype> positions(static_cast<std::size_t>(count));
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    return positions;
}

// Whether `part` occurs in `whole` in order, not necessarily together: a
// term matches a field exactly when it is such a subsequence of it.
bool isSubsequence(const QByteArray& part, const QByteArray& whole)
{
    qsizetype at = 0;
    for (char c : whole) {
        if (at < part.size() && part[at] == c) ++at;
    }
    return at == part.size();
}

struct Term {
    PreparedTerm prepared;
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
std::optional<double> bestScore(const Term& term, const PreparedView& item)
{
    std::optional<double> best;
    auto consider = [&](std::string_view field, const ByteMask& mask) {
        if (field.size() < term.prepared.bytes.size() || !mask.contains(term.mask)) return;
        const std::optional<double> score = termScore(term.prepared, field);
        if (score && (!best || *score > *best)) best = score;
    };
    for (const PreparedField* field = item.searchBegin(); field != item.searchEnd(); ++field)
        consider(item.view(*field), field->mask);
    if (item.app && !item.app->lowerName.isEmpty()) consider(view(item.app->lowerName), item.app->nameMask);
    return best;
}

bool matchesApps(const std::vector<std::string_view>& needles, const PreparedView& item)
{
    if (!item.app) return false;
    const auto has = [](const QByteArray& field, std::string_view needle) {
        return !field.isEmpty() && view(field).find(needle) != std::string_view::npos;
    };
    return std::all_of(needles.cbegin(), needles.cend(), [&](std::string_view needle) {
        return has(item.app->lowerName, needle) || has(item.app->lowerBundleID, needle);
    });
}

void prefetchRecord(const ClipboardItem& item)
{
    const char* p = reinterpret_cast<const char*>(&item);
    for (std::size_t offset = 0; offset < sizeof(ClipboardItem); offset += 64)
        __builtin_prefetch(p + offset);
}

void prefetchHeader(const ItemText& text)
{
    text.prefetch();
}

// Rare fields whose classes expose no header: their data lies next to it.
template <typename Container> void prefetchHeader(const Container& container)
{
    if (!container.isEmpty()) __builtin_prefetch(container.constData(), 1);
}

// Copying bumps the count of the shared block, which lies just before its value.
template <typename Value> void prefetchHeader(const SharedOptional<Value>& value)
{
    if (value) __builtin_prefetch(value.operator->(), 1);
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

// Items per piece of work when scoring runs on several threads.
constexpr qsizetype kChunk = 4096;

bool ranksBefore(const Ranked& a, const Ranked& b)
{
    if (a.score != b.score) return a.score > b.score;
    if (a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
    return a.order < b.order;
}

// Best first: higher score, then later date, then earlier position. When the
// dates never rise from one kept item to the next (a history, newest first),
// ties already stand in the right order, and a stable radix sort by score
// alone gives the same order as the full comparison, in linear time.
void rank(std::vector<Ranked>& kept)
{
    bool datesFall = true;
    for (std::size_t i = 1; i < kept.size() && datesFall; ++i)
        datesFall = kept[i].createdAt <= kept[i - 1].createdAt;
    if (!datesFall || kept.size() < 256) {
        std::stable_sort(kept.begin(), kept.end(), ranksBefore);
        return;
    }
    // Scores are never negative, so their bits order like the numbers;
    // inverted, an ascending sort puts the highest first.
    struct Keyed {
        quint64 key;
        Ranked ranked;
    };
    std::vector<Keyed> from(kept.size());
    std::vector<Keyed> to(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        from[i] = Keyed{~std::bit_cast<quint64>(kept[i].score), kept[i]};
    for (unsigned shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, 257> start{};
        for (const Keyed& k : from)
            ++start[((k.key >> shift) & 0xFF) + 1];
        if (std::find(start.begin(), start.end(), kept.size()) != start.end()) continue; // one digit: no change
        for (std::size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (const Keyed& k : from)
            to[start[(k.key >> shift) & 0xFF]++] = k;
        from.swap(to);
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
        kept[i] = from[i].ranked;
}

} // namespace

std::vector<qsizetype> match(const QList<ClipboardItem>& items, const QString& query, SearchFieldCache& cache,
                             const std::vector<qsizetype>* within)
{
    const QueryPlan plan(query);
    if (plan.unsatisfiable) return {};
    // The positions looked at: all, or those given, in list order (ties of
    // the ranking keep it).
    std::vector<qsizetype> ascending;
    if (within) {
        std::vector<bool> given(std::size_t(items.size()));
        for (qsizetype position : *within)
            given[std::size_t(position)] = true;
        ascending.reserve(within->size());
        for (std::size_t position = 0; position < given.size(); ++position) {
            if (given[position]) ascending.push_back(qsizetype(position));
        }
        within = &ascending;
    }
    if (plan.isEmpty()) return within ? ascending : everyPosition(items.size());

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
    const bool needsFields = !needles.empty() || !terms.empty();

    cache.beginSearch(items);
    const qsizetype count = within ? qsizetype(within->size()) : items.size();
    const auto position = [within](qsizetype i) { return within ? (*within)[std::size_t(i)] : i; };
    // Fields are made ready before scoring starts (missing ones built on the
    // workers): scoring only reads the cache.
    if (needsFields) {
        std::vector<qsizetype> wanted;
        for (qsizetype i = 0; i < count; ++i) {
            const qsizetype order = position(i);
            const SearchFieldCache::Slot& slot = cache.slot(order);
            if ((kinds & kindBit(slot.kind)) && !slot.fields.filled) wanted.push_back(order);
        }
        cache.prepare(wanted);
    }
    const SearchFieldCache& prepared = cache;
    auto scoreRange = [&](qsizetype begin, qsizetype end, std::vector<Ranked>& out) {
        for (qsizetype i = begin; i < end; ++i) {
            const qsizetype order = position(i);
            const SearchFieldCache::Slot& slot = prepared.slot(order);
            if (!(kinds & kindBit(slot.kind))) continue;
            double score = 0;
            if (needsFields) {
                if (i + 8 < end) prepared.prefetch(position(i + 8), required);
                const PreparedView& fields = slot.fields;
                if (!fields.searchMask.contains(required)) continue;
                if (!needles.empty() && !matchesApps(needles, fields)) continue;
                bool matched = true;
                for (const Term& term : terms) {
                    const std::optional<double> best = bestScore(term, fields);
                    if (!best) {
                        matched = false;
                        break;
                    }
                    score += *best;
                }
                if (!matched) continue;
            }
            out.push_back(Ranked{score, slot.createdAt, order});
        }
    };

    // Large lists are scored in chunks on worker threads; the chunks are
    // joined in order, so the result is the one a single pass gives.
    std::vector<Ranked> kept;
    if (!needsFields || count <= kChunk) {
        scoreRange(0, count, kept);
    } else {
        std::vector<std::vector<Ranked>> parts(std::size_t((count + kChunk - 1) / kChunk));
        forEachPiece(count, kChunk, [&](qsizetype begin, qsizetype end) {
            scoreRange(begin, end, parts[std::size_t(begin / kChunk)]);
        });
        std::size_t total = 0;
        for (const std::vector<Ranked>& part : parts)
            total += part.size();
        kept.reserve(total);
        for (const std::vector<Ranked>& part : parts)
            kept.insert(kept.end(), part.begin(), part.end());
    }

    rank(kept);
    cache.endSearch();
    std::vector<qsizetype> positions(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        positions[i] = kept[i].order;
    return positions;
}

QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query, SearchFieldCache& cache)
{
    if (QueryPlan(query).isEmpty()) return items;
    const std::vector<qsizetype> kept = match(items, query, cache, nullptr);
    const ClipboardItem* data = items.constData();
    if (qsizetype(kept.size()) <= kChunk) {
        QList<ClipboardItem> result;
        result.reserve(qsizetype(kept.size()));
        for (qsizetype order : kept)
            result.append(data[order]);
        return result;
    }
    // Copying an item touches every string it holds, each likely a cache
    // miss: large results are copied on the workers, each into its own part
    // of the list, with the items and their strings asked for ahead.
    QList<ClipboardItem> result(qsizetype(kept.size()));
    ClipboardItem* const out = result.data();
    forEachPiece(qsizetype(kept.size()), kChunk, [&](qsizetype first, qsizetype last) {
        const std::size_t begin = std::size_t(first);
        const std::size_t end = std::size_t(last);
        for (std::size_t i = begin; i < end; ++i) {
            if (i + 16 < end) prefetchRecord(data[kept[i + 16]]);
            if (i + 8 < end) prefetchHeaders(data[kept[i + 8]]);
            out[i] = data[kept[i]];
        }
    });
    return result;
}

std::vector<qsizetype> match(const QList<ClipboardItem>& items, const QString& query,
                             const std::vector<qsizetype>* within)
{
    SharedCache& shared = sharedCache();
    QMutexLocker lock(&shared.mutex);
    return match(items, query, shared.cache, within);
}

QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query)
{
    SharedCache& shared = sharedCache();
    QMutexLocker lock(&shared.mutex);
    return filter(items, query, shared.cache);
}

qsizetype preparedCount(const QList<ClipboardItem>& items)
{
    SharedCache& shared = sharedCache();
    QMutexLocker lock(&shared.mutex);
    shared.cache.beginSearch(items);
    qsizetype count = 0;
    for (qsizetype i = 0; i < items.size(); ++i)
        count += shared.cache.slot(i).fields.filled ? 1 : 0;
    shared.cache.endSearch();
    return count;
}

bool narrows(const QString& query, const QString& wider)
{
    const QueryPlan narrow(query);
    const QueryPlan wide(wider);
    if (narrow.unsatisfiable || wide.isEmpty()) return true;
    if (wide.unsatisfiable) return false;
    if (wide.kinds && (!narrow.kinds || !wide.kinds->contains(*narrow.kinds))) return false;
    // Each of the wider query's needles and terms must be implied by one of
    // this query's: a needle inside a longer needle, a term inside a term.
    const auto implied = [](const QList<QByteArray>& wides, const QList<QByteArray>& narrows, auto&& within) {
        return std::all_of(wides.cbegin(), wides.cend(), [&](const QByteArray& w) {
            return std::any_of(narrows.cbegin(), narrows.cend(), [&](const QByteArray& n) { return within(w, n); });
        });
    };
    return implied(wide.apps, narrow.apps, [](const QByteArray& w, const QByteArray& n) { return n.contains(w); }) &&
           implied(wide.terms, narrow.terms, isSubsequence);
}

SharedCache& sharedCache()
{
    static SharedCache shared;
    return shared;
}

} // namespace SearchEngine
