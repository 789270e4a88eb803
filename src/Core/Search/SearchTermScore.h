#pragma once
#include <optional>
#include <string_view>

// How well one lower-cased search term matches one search field, both UTF-8.
namespace SearchEngine {

// A term ready to be matched against many fields: its bytes, and the two
// positions whose bytes are the rarest in ordinary text, which the search
// for a contiguous hit screens by.
struct PreparedTerm {
    explicit PreparedTerm(std::string_view bytes);
    std::string_view bytes;
    std::size_t rare = 0;
    std::size_t rarer = 0;
};

// Whole-field equality 1400; a contiguous hit 700 to 1120 by position,
// separator and coverage; else a scattered subsequence from 1 to about 100;
// nothing when the term does not occur in the field even scattered.
std::optional<double> termScore(const PreparedTerm& term, std::string_view field);
inline std::optional<double> termScore(std::string_view term, std::string_view field)
{
    return termScore(PreparedTerm(term), field);
}

// ASCII other than digits and letters; bytes of non-ASCII characters never are.
constexpr bool isWordSeparator(unsigned char byte)
{
    if (byte >= 0x80) return false;
    const bool digit = byte >= '0' && byte <= '9';
    const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    return !digit && !letter;
}

} // namespace SearchEngine
