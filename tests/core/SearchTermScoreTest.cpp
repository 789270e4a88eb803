/*
 * Pins SearchEngine::termScore in two ways. A table of cases writes each expected double as the
 * scoring arithmetic itself and compares it exactly, covering the exact-match, contiguous-hit,
 * subsequence and no-match branches. A randomised run then checks it against
 * SearchReference::termScore on twenty thousand term and field pairs.
 */
#include "Core/Search/SearchTermScore.h"

#include "SearchReference.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using SearchEngine::termScore;

namespace {

// One table case: the name is printed on failure, and an expected nullopt means no match.
struct ScoreCase {
    const char* name;
    std::string term;
    std::string field;
    std::optional<double> expected;
};

std::string repeat(char c, std::size_t count)
{
    return std::string(count, c);
}

} // namespace

TEST(SearchTermScoreTest, ScoresMatchTheDocumentedFigures)
{
    // Expected values are written as the rules' own arithmetic, step by step,
    // so a different constant or order of operations shows as a different double.
    const ScoreCase cases[] = {
        {"whole field", "hello", "hello", 1400.0},
        {"hit at the start", "hello", "hello world", 700.0 - 0.0 + 300.0 + (5.0 / 11.0) * 120.0},
        {"hit after a space", "world", "hello world", 700.0 - 0.5 * 6 + 150.0 + (5.0 / 11.0) * 120.0},
        {"hit inside a word", "orld", "hello world", 700.0 - 0.5 * 7 + (4.0 / 11.0) * 120.0},
        {"hit after a digit is inside a word", "x", "1x", 700.0 - 0.5 * 1 + (1.0 / 2.0) * 120.0},
        {"hit after punctuation", "x", "a_x", 700.0 - 0.5 * 2 + 150.0 + (1.0 / 3.0) * 120.0},
        {"hit after a non-ASCII byte", "x", "\xc3\xa9x", 700.0 - 0.5 * 2 + (1.0 / 3.0) * 120.0},
        {"the first of two hits", "ab", "xab ab", 700.0 - 0.5 * 1 + (2.0 / 6.0) * 120.0},
        {"hit position counts up to 400", "x", repeat('a', 450) + " x",
         700.0 - 0.5 * 400 + 150.0 + (1.0 / 452.0) * 120.0},
        {"subsequence after a separator", "wrld", "hello world", ((((60.0 - 0.2 * 6) + 20.0) - 0.5) + 12.0) + 12.0},
        {"subsequence from the first byte", "hw", "hello world", 80.0 - 0.5 * 5},
        {"late first byte costs at most 20", "ac", repeat('b', 104) + "abc", (60.0 - 20.0) - 0.5 * 1},
        {"a gap costs at most 8", "ab", "a" + repeat('z', 40) + "b", 80.0 - 8.0},
        {"a complete subsequence scores at least 1", "abcdefg",
         repeat('z', 100) + "a" + repeat('z', 20) + "b" + repeat('z', 20) + "c" + repeat('z', 20) + "d" +
             repeat('z', 20) + "e" + repeat('z', 20) + "f" + repeat('z', 20) + "g",
         1.0},
        {"term longer than the field", "hello world!", "hello world", std::nullopt},
        {"same length, other bytes", "abc", "abd", std::nullopt},
        {"bytes present in another order", "dlrow", "hello world", std::nullopt},
        {"empty field", "a", "", std::nullopt},
        {"bytes are compared as they are", "A", "a", std::nullopt},
    };
    // EXPECT_EQ on optional<double> compares exactly, so even a different order of the same
    // operations fails.
    for (const ScoreCase& c : cases) {
        EXPECT_EQ(termScore(c.term, c.field), c.expected) << c.name;
    }

    // The figures quoted for these rules, rounded as quoted.
    EXPECT_NEAR(*termScore("hello", "hello world"), 1054.55, 0.005);
    // 700 − 3 + 150 + 5/11 × 120 for the hit after the space at offset 6.
    EXPECT_NEAR(*termScore("world", "hello world"), 901.55, 0.005);
    // Traced as 60 − 1.2 + 20 − 0.5 + 12 + 12.
    EXPECT_NEAR(*termScore("wrld", "hello world"), 102.3, 1e-9);
    // h at offset 0 starts at 80 and w at 6 skips 5 bytes, so 80 − 2.5 = 77.5, which a double
    // holds exactly.
    EXPECT_EQ(*termScore("hw", "hello world"), 77.5);
}

TEST(SearchTermScoreTest, AgreesWithTheByteByByteRulesOnRandomPairs)
{
    // A small alphabet with separators and the bytes of "é" makes hits,
    // near misses and scattered matches all common.
    const std::string alphabet[] = {"a", "b", "c", " ", "-", "\xc3\xa9", "1"};
    // A fixed seed draws the same pairs on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    auto text = [&](std::size_t maxPieces) {
        std::string s;
        // The piece count runs from 0 to maxPieces, and "é" is two bytes, so a text can be up to
        // twice as many bytes as pieces.
        const std::size_t pieces = random() % (maxPieces + 1);
        for (std::size_t i = 0; i < pieces; ++i)
            s += alphabet[random() % std::size(alphabet)];
        return s;
    };
    int compared = 0;
    int matched = 0;
    for (int i = 0; i < 20000; ++i) {
        // One field in a hundred may have up to 900 pieces, long enough to reach the 400-byte
        // offset cap and the 20-point late-start cap.
        const std::string field = text(i % 100 == 0 ? 900 : 30);
        std::string term = text(4);
        // An empty term is replaced with "a", so an empty term is never compared.
        if (term.empty()) term = "a";
        const auto expected = SearchReference::termScore(term, field);
        // ASSERT stops at the first disagreement and prints that pair.
        ASSERT_EQ(termScore(term, field), expected) << "term '" << term << "' field '" << field << "'";
        ++compared;
        if (expected) ++matched;
    }
    // The sample must exercise both outcomes to mean anything.
    EXPECT_GT(matched, compared / 10);
    // At least a tenth of the pairs must match and at least a tenth must not.
    EXPECT_LT(matched, compared - compared / 10);
}
