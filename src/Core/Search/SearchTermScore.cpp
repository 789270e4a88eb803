/*
 * Scores one lower-cased term against one field, byte by byte. termScore tries whole-field
 * equality first. It then looks for the leftmost contiguous hit, found by find() screening
 * positions on the two rare bytes that PreparedTerm picked from kRarity, and scores it with
 * contiguousScore. Otherwise it walks the greedy scattered subsequence; any term byte missing from
 * the field gives no score.
 */
#include "Core/Search/SearchTermScore.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SearchEngine {

namespace {

// Starts at 700 and loses half a point per byte of offset, down to 500 from offset 400. It adds
// 300 at the field's start or 150 after a separator, then up to 120 for coverage. Example: "cat"
// in "my cat" at 3, after a space, gives 700 - 1.5 + 150 + 60 = 908.5.
double contiguousScore(std::size_t k, std::size_t n, std::size_t m, unsigned char before)
{
    double score = 700.0 - 0.5 * double(std::min<std::size_t>(k, 400));
    if (k == 0) {
        score += 300.0;
    } else if (isWordSeparator(before)) {
        score += 150.0;
    }
    return score + (double(n) / double(m)) * 120.0;
}

// How common a byte is in ordinary text, roughly: higher is rarer. Only
// speed depends on it.
constexpr std::array<unsigned char, 256> kRarity = [] {
    std::array<unsigned char, 256> rarity{};
    // Bytes not listed below, every non-ASCII byte among them, rank rarest at 40; space ranks 10
    // and the letters 11 to 36 in the string's order.
    rarity.fill(40);
    const char* common = " etaoinshrdlcumwfgypbvkjxqz";
    for (unsigned char i = 0; common[i]; ++i)
        rarity[static_cast<unsigned char>(common[i])] = i + 10;
    for (unsigned char c : {'.', ',', '/', '-', '_', '\n', ':'})
        rarity[c] = 20;
    for (unsigned char c = '0'; c <= '9'; ++c)
        rarity[c] = 25;
    return rarity;
}();

// The first position of the term (n bytes) in the field (m bytes), or m.
// Sixteen positions at a time are screened by the term's two rarest bytes;
// only positions passing both are compared in full.
std::size_t find(const unsigned char* f, std::size_t m, const unsigned char* t, std::size_t n, std::size_t a,
                 std::size_t b)
{
    if (n == 1) {
        const void* hit = std::memchr(f, t[0], m);
        return hit ? std::size_t(static_cast<const unsigned char*>(hit) - f) : m;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i byteA = _mm_set1_epi8(char(t[a]));
    const __m128i byteB = _mm_set1_epi8(char(t[b]));
    // The bound i + n + 15 <= m keeps both 16-byte loads inside the field, as a and b are below n;
    // the scalar loop finishes the positions left over.
    for (; i + n + 15 <= m; i += 16) {
        const __m128i atA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + i + a));
        const __m128i atB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + i + b));
        unsigned candidates =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(atA, byteA), _mm_cmpeq_epi8(atB, byteB))));
        while (candidates) {
            // The lowest set bit is the leftmost candidate, so the first full match returned is
            // the leftmost one.
            const std::size_t k = i + std::size_t(__builtin_ctz(candidates));
            if (std::memcmp(f + k, t, n) == 0) return k;
            candidates &= candidates - 1;
        }
    }
#endif
    for (; i + n <= m; ++i) {
        if (f[i + a] == t[a] && f[i + b] == t[b] && std::memcmp(f + i, t, n) == 0) return i;
    }
    return m;
}

} // namespace

PreparedTerm::PreparedTerm(std::string_view term) : bytes(term)
{
    const auto rarity = [&](std::size_t i) { return kRarity[static_cast<unsigned char>(term[i])]; };
    // Takes the rarest position as rarer, the earliest one on ties, then the rarest other position
    // as rare; a one-byte term gets 0 for both. Example: "the" gives rarer 1 (h, 18) and rare 0
    // (t, 12, above e at 11).
    for (std::size_t i = 1; i < term.size(); ++i) {
        if (rarity(i) > rarity(rare)) rare = i;
    }
    rarer = rare;
    rare = rare == 0 && term.size() > 1 ? 1 : 0;
    for (std::size_t i = 0; i < term.size(); ++i) {
        if (i != rarer && rarity(i) > rarity(rare)) rare = i;
    }
}

std::optional<double> termScore(const PreparedTerm& prepared, std::string_view field)
{
    const std::string_view term = prepared.bytes;
    const std::size_t n = term.size();
    const std::size_t m = field.size();
    if (m == 0 || m < n) return std::nullopt;
    if (n == 0) return std::nullopt; // plans never hold empty terms
    if (m == n && term == field) return 1400.0;

    const auto* f = reinterpret_cast<const unsigned char*>(field.data());
    const auto* t = reinterpret_cast<const unsigned char*>(term.data());

    const std::size_t k = find(f, m, t, n, prepared.rare, prepared.rarer);
    if (k < m) return contiguousScore(k, n, m, k > 0 ? f[k - 1] : 0);

    // The greedy leftmost subsequence: memchr jumps to each next term byte
    // exactly where a byte-by-byte walk would stop.
    std::size_t consumed = 0;
    double c = 60.0;
    std::size_t last = 0;
    bool hasLast = false;
    if (f[0] == t[0]) {
        consumed = 1;
        c = 80.0;
        hasLast = true;
    }
    std::size_t p = 1;
    while (consumed < n) {
        if (p >= m) return std::nullopt;
        const void* hit = std::memchr(f + p, t[consumed], m - p);
        if (!hit) return std::nullopt;
        const std::size_t at = std::size_t(static_cast<const unsigned char*>(hit) - f);
        if (!hasLast) {
            // The first byte matched away from 0 costs 0.2 per byte of offset, at most 20, and
            // wins 20 back after a separator. Each later byte gains 12 when adjacent, else loses
            // half a point per skipped byte, at most 8. Example: "ab" in "a-b" gives 80 - 0.5 =
            // 79.5.
            c -= std::min(20.0, 0.2 * double(at));
            if (isWordSeparator(f[at - 1])) c += 20.0;
        } else {
            const std::size_t gap = at - last - 1;
            if (gap == 0) {
                c += 12.0;
            } else {
                c -= std::min(8.0, 0.5 * double(gap));
            }
        }
        last = at;
        hasLast = true;
        p = at + 1;
        ++consumed;
    }
    return std::max(c, 1.0);
}

} // namespace SearchEngine
