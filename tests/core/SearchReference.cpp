/*
 * A plain reference version of the search rules. filter builds a QueryPlan, returns nothing if the
 * plan is unsatisfiable and the whole list if it is empty. Otherwise it keeps items whose kind is
 * allowed, whose app name or bundle ID contains every app needle, and whose fields match every
 * term. termScore rates one term against one lower-cased UTF-8 field. searchFields builds those
 * fields, using graphemePrefixLength to cap plain text at whole grapheme clusters. Kept items are
 * sorted by their summed score, then by newer createdAt, then by input position.
 */
#include "SearchReference.h"

#include "Core/Search/SearchFields.h"
#include "Core/Search/SearchQueryPlan.h"

#include <algorithm>
#include <unicode/ubrk.h>

namespace SearchReference {

namespace {

// Every ASCII byte other than a letter or digit counts as a separator. Bytes from 0x80 up, which
// are parts of multibyte UTF-8 characters, never count, so a hit right after "é" gets no separator
// bonus.
bool separator(unsigned char b)
{
    return b < 0x80 && !((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'));
}

QByteArray lowered(const QString& text)
{
    return text.toLower().toUtf8();
}

// Takes only the name and bundle ID that are present and non-empty; an item with neither fails any
// app filter in filter.
QList<QByteArray> appFields(const ClipboardItem& item)
{
    QList<QByteArray> fields;
    if (item.sourceAppName && !item.sourceAppName->isEmpty()) fields.append(lowered(*item.sourceAppName));
    if (item.sourceAppBundleID && !item.sourceAppBundleID->isEmpty()) fields.append(lowered(*item.sourceAppBundleID));
    return fields;
}

} // namespace

std::optional<double> termScore(std::string_view term, std::string_view field)
{
    const std::size_t n = term.size();
    const std::size_t m = field.size();
    // An empty field, or one shorter than the term, never matches.
    if (m == 0 || m < n) return std::nullopt;
    if (m == n && term == field) return 1400.0;
    // Only the first occurrence is scored: "ab" in "xab ab" is scored at offset 1, even though the
    // later hit follows a space.
    for (std::size_t k = 0; k + n <= m; ++k) {
        if (field.substr(k, n) != term) continue;
        // Each byte of offset costs 0.5, and the offset is capped at 400, so this penalty never
        // exceeds 200.
        double score = 700.0 - 0.5 * double(std::min<std::size_t>(k, 400));
        if (k == 0) {
            score += 300.0;
        } else if (separator(static_cast<unsigned char>(field[k - 1]))) {
            score += 150.0;
        }
        // The ratio rewards terms that fill more of the field. For example, "hello" in "hello
        // world" gives 700 + 300 + 5/11 × 120, about 1054.55.
        return score + (double(n) / double(m)) * 120.0;
    }
    // Fallback when there is no contiguous hit: the term's bytes are looked for in order, each
    // taken at its earliest place. The score starts at 80 if the first bytes agree, otherwise at
    // 60, and the late start is charged below.
    std::size_t j = 0;
    double c = 60.0;
    std::optional<std::size_t> last;
    if (field[0] == term[0]) {
        j = 1;
        c = 80.0;
        last = 0;
    }
    for (std::size_t p = 1; p < m && j < n; ++p) {
        if (field[p] != term[j]) continue;
        if (!last) {
            // A late first match costs 0.2 per byte, up to 20, and gains 20 back when it follows a
            // separator.
            c -= std::min(20.0, 0.2 * double(p));
            if (separator(static_cast<unsigned char>(field[p - 1]))) c += 20.0;
        } else {
            // Adjacent matched bytes add 12, and a gap costs 0.5 per skipped byte, up to 8. For
            // "wrld" in "hello world": w at 6 gives 60 − 1.2 + 20 = 78.8, r at 8 gives 78.3, l
            // gives 90.3 and d gives 102.3.
            const std::size_t gap = p - *last - 1;
            if (gap == 0) {
                c += 12.0;
            } else {
                c -= std::min(8.0, 0.5 * double(gap));
            }
        }
        last = p;
        ++j;
    }
    // If the field runs out before every term byte is found, there is no match; the floor of 1
    // keeps any complete match above zero.
    if (j < n) return std::nullopt;
    return std::max(c, 1.0);
}

// Returns the UTF-16 offset just after the first count grapheme clusters, the full length if the
// text has fewer, or -1 if ICU cannot open the iterator (left(-1) then keeps the whole text). The
// empty locale string selects ICU's root rules.
qsizetype graphemePrefixLength(const QString& text, qsizetype count)
{
    // ICU's character break iterator over the whole text.
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* breaks =
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &status);
    if (U_FAILURE(status)) return -1;
    qsizetype position = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const int32_t next = ubrk_next(breaks);
        if (next == UBRK_DONE) break;
        position = next;
    }
    ubrk_close(breaks);
    return position;
}

// Fields come in a fixed order: plain text cut to 1024 grapheme clusters, URL, colour hex, each
// file's last path component, then the source app name, all lower-cased, with empty ones skipped.
// Cutting at cluster boundaries keeps a base character with its marks.
QList<QByteArray> searchFields(const ClipboardItem& item)
{
    QList<QByteArray> fields;
    auto add = [&fields](const QString& text) {
        if (!text.isEmpty()) fields.append(lowered(text));
    };
    if (item.plainText) add(item.plainText->left(graphemePrefixLength(*item.plainText, 1024)));
    if (item.urlString) add(*item.urlString);
    if (item.colorHex) add(*item.colorHex);
    for (const QString& path : item.fileURLPaths)
        add(SearchEngine::lastPathComponent(path));
    if (item.sourceAppName) add(*item.sourceAppName);
    return fields;
}

QList<ClipboardItem> filter(const QList<ClipboardItem>& items, const QString& query)
{
    const SearchEngine::QueryPlan plan(query);
    // The unsatisfiable check comes first, because an unsatisfiable plan can also hold nothing
    // else.
    if (plan.unsatisfiable) return {};
    if (plan.isEmpty()) return items;

    struct Ranked {
        ClipboardItem item;
        double score;
        qsizetype order;
    };
    QList<Ranked> kept;
    for (qsizetype order = 0; order < items.size(); ++order) {
        const ClipboardItem& item = items[order];
        if (plan.kinds && !plan.kinds->contains(item.kind)) continue;
        // Each app needle must be a byte substring of the name or the bundle ID, and different
        // needles may match different fields; app filters add nothing to the score.
        if (!plan.apps.isEmpty()) {
            const QList<QByteArray> apps = appFields(item);
            const bool all = std::all_of(plan.apps.begin(), plan.apps.end(), [&](const QByteArray& needle) {
                return std::any_of(apps.begin(), apps.end(), [&](const QByteArray& f) { return f.contains(needle); });
            });
            if (apps.isEmpty() || !all) continue;
        }
        double score = 0;
        // Each term adds its best score over all fields. A term found in no field drops the item,
        // and so does an item with no fields. With no terms the score stays 0, so createdAt alone
        // orders the result.
        if (!plan.terms.isEmpty()) {
            const QList<QByteArray> fields = searchFields(item);
            bool matched = !fields.isEmpty();
            for (const QByteArray& term : plan.terms) {
                if (!matched) break;
                std::optional<double> best;
                for (const QByteArray& field : fields) {
                    const auto s = termScore(std::string_view(term.constData(), term.size()),
                                             std::string_view(field.constData(), field.size()));
                    if (s && (!best || *s > *best)) best = s;
                }
                if (best) {
                    score += *best;
                } else {
                    matched = false;
                }
            }
            if (!matched) continue;
        }
        kept.append(Ranked{item, score, order});
    }
    // Higher score first, then larger createdAt, then earlier input position, so ties always
    // resolve the same way.
    std::stable_sort(kept.begin(), kept.end(), [](const Ranked& a, const Ranked& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.item.createdAt != b.item.createdAt) return a.item.createdAt > b.item.createdAt;
        return a.order < b.order;
    });
    QList<ClipboardItem> result;
    for (const Ranked& r : kept)
        result.append(r.item);
    return result;
}

} // namespace SearchReference
