#include "Core/SearchTermScore.h"

#include <algorithm>
#include <cstring>

namespace SearchEngine {

namespace {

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

} // namespace

std::optional<double> termScore(std::string_view term, std::string_view field)
{
    const std::size_t n = term.size();
    const std::size_t m = field.size();
    if (m == 0 || m < n) return std::nullopt;
    if (n == 0) return std::nullopt; // plans never hold empty terms
    if (m == n && term == field) return 1400.0;

    const auto* f = reinterpret_cast<const unsigned char*>(field.data());
    const auto* t = reinterpret_cast<const unsigned char*>(term.data());

    // The greedy leftmost subsequence first: memchr jumps to each next term
    // byte exactly where a byte-by-byte walk would stop. A contiguous hit is
    // also a subsequence, so when this fails nothing matches at all.
    std::size_t consumed = 0;
    double c = 60.0;
    std::size_t last = 0;
    bool hasLast = false;
    if (f[0] == t[0]) {
        consumed = 1;
        c = 80.0;
        hasLast = true;
    }
    std::size_t firstHit = 0;
    std::size_t p = 1;
    while (consumed < n) {
        if (p >= m) return std::nullopt;
        const void* hit = std::memchr(f + p, t[consumed], m - p);
        if (!hit) return std::nullopt;
        const std::size_t at = std::size_t(static_cast<const unsigned char*>(hit) - f);
        if (!hasLast) {
            firstHit = at;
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

    // The first contiguous hit cannot lie before the first occurrence of the
    // term's first byte.
    const void* hit = memmem(f + firstHit, m - firstHit, t, n);
    if (hit) {
        const std::size_t k = std::size_t(static_cast<const unsigned char*>(hit) - f);
        return contiguousScore(k, n, m, k > 0 ? f[k - 1] : 0);
    }
    return std::max(c, 1.0);
}

} // namespace SearchEngine
