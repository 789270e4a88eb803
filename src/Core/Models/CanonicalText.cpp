#include "Core/Models/CanonicalText.h"

#include <QString>
#include <algorithm>
#include <array>
#include <unicode/unorm2.h>
#include <vector>

namespace CanonicalText {
namespace {

// The texts are compared in NFD, which needs no composition step. ICU's own
// normaliser sorts combining marks by insertion, quadratic for a long run of
// marks of alternating classes (160,000 of them took 9.5 s), so runs that
// are not already in NFD are decomposed and ordered here.
const UNormalizer2* nfd()
{
    static const UNormalizer2* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* normalizer = unorm2_getNFDInstance(&status);
        return U_SUCCESS(status) ? normalizer : nullptr;
    }();
    return instance;
}

// Code units below U+00C0 have no canonical decomposition, combining class 0
// and a normalisation boundary before them.
constexpr bool isInert(char16_t unit)
{
    return unit < 0xC0;
}

// At most this many code units go to ICU's quick check at once, so that a
// difference near the start is found without examining a long text first.
constexpr qsizetype kSpanUnits = 16'384;
// Text that is not in NFD goes to ICU's normaliser in pieces of about this
// many units, which end at a boundary no further than kLongestPiece units in:
// its insertion sort then never sees a long run of marks.
constexpr qsizetype kPieceUnits = 64;
constexpr qsizetype kLongestPiece = 128;

char32_t codePointAt(QStringView text, qsizetype i, qsizetype& next)
{
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        next = i + 2;
        return QChar::surrogateToUcs4(unit, text[i + 1].unicode());
    }
    next = i + 1;
    return unit; // a lone surrogate stands for itself, as in ICU
}

// Whether no character before the position changes the normal form of the
// text from there on: the text's ends, and before a starter that does not
// decompose into a combining mark. Never inside a surrogate pair.
bool isBoundary(const UNormalizer2* normalizer, QStringView text, qsizetype i)
{
    if (i <= 0 || i >= text.size()) return true;
    if (isInert(text[i].unicode())) return true;
    if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) return false;
    qsizetype next;
    return unorm2_hasBoundaryBefore(normalizer, UChar32(codePointAt(text, i, next)));
}

// The NFD of a text, piece by piece.
class DecomposedPieces {
  public:
    DecomposedPieces(const UNormalizer2* normalizer, QStringView text) : m_nfd(normalizer), m_text(text) {}

    // The next piece; empty once the text is done. A piece stays valid until
    // the next call.
    QStringView next()
    {
        if (m_position >= m_text.size()) return {};
        const qsizetype sliceEnd = std::min(m_text.size(), m_position + kSpanUnits);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t normal =
            unorm2_spanQuickCheckYes(m_nfd, units(m_position), int32_t(sliceEnd - m_position), &status);
        qsizetype end = U_SUCCESS(status) ? m_position + normal : m_position;
        // A span that reaches the cut may continue into marks after it.
        if (end == sliceEnd) {
            while (end > m_position && !isBoundary(m_nfd, m_text, end))
                --end;
        }
        if (end > m_position) {
            const QStringView piece = m_text.sliced(m_position, end - m_position);
            m_position = end;
            return piece;
        }
        const qsizetype pieceEnd = shortPieceEnd();
        return pieceEnd > m_position ? normalizedPiece(pieceEnd) : decomposeRun();
    }

  private:
    const UChar* units(qsizetype position) const { return reinterpret_cast<const UChar*>(m_text.utf16() + position); }

    // The first boundary at least kPieceUnits after the position, when it
    // lies within kLongestPiece units; else the position.
    qsizetype shortPieceEnd() const
    {
        const qsizetype longest = std::min(m_text.size(), m_position + kLongestPiece);
        for (qsizetype end = std::min(m_text.size(), m_position + kPieceUnits); end <= longest; ++end) {
            if (isBoundary(m_nfd, m_text, end)) return end;
        }
        return m_position;
    }

    QStringView normalizedPiece(qsizetype end)
    {
        const int32_t length = int32_t(end - m_position);
        // NFD makes a UTF-16 unit at most four.
        m_buffer.resize(4 * length);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t written = unorm2_normalize(m_nfd, units(m_position), length,
                                                 reinterpret_cast<UChar*>(m_buffer.data()), 4 * length, &status);
        if (U_FAILURE(status)) return decomposeRun();
        m_position = end;
        return QStringView(m_buffer).first(written);
    }

    // From the position (a boundary) to the first boundary after a piece's
    // worth of text, however far: every code point fully decomposed, then
    // each run of combining marks stably ordered by combining class.
    QStringView decomposeRun()
    {
        m_points.clear();
        m_classes.clear();
        const qsizetype chunkEnd = m_position + kPieceUnits;
        qsizetype i = m_position;
        do {
            if (isInert(m_text[i].unicode())) {
                append(m_text[i++].unicode());
                continue;
            }
            qsizetype next;
            const char32_t c = codePointAt(m_text, i, next);
            i = next;
            UChar mapping[32];
            UErrorCode status = U_ZERO_ERROR;
            const int32_t length = unorm2_getDecomposition(m_nfd, UChar32(c), mapping, 32, &status);
            if (length < 0 || U_FAILURE(status)) {
                append(c);
                continue;
            }
            const QStringView decomposed(reinterpret_cast<const char16_t*>(mapping), length);
            for (qsizetype j = 0; j < decomposed.size();)
                append(codePointAt(decomposed, j, j));
        } while (i < m_text.size() && (i < chunkEnd || !isBoundary(m_nfd, m_text, i)));
        m_position = i;
        orderMarks();

        m_buffer.clear();
        for (char32_t c : m_points) {
            if (QChar::requiresSurrogates(c)) {
                m_buffer += QChar(QChar::highSurrogate(c));
                m_buffer += QChar(QChar::lowSurrogate(c));
            } else {
                m_buffer += QChar(char16_t(c));
            }
        }
        return m_buffer;
    }

    void append(char32_t c)
    {
        m_points.push_back(c);
        m_classes.push_back(c < 0x300 ? 0 : unorm2_getCombiningClass(m_nfd, UChar32(c)));
    }

    void orderMarks()
    {
        const std::size_t count = m_points.size();
        std::size_t start = 0;
        while (start < count) {
            if (m_classes[start] == 0) {
                ++start;
                continue;
            }
            std::size_t end = start + 1;
            while (end < count && m_classes[end] != 0)
                ++end;
            if (end - start > 1 && !std::is_sorted(m_classes.begin() + start, m_classes.begin() + end))
                sortByClass(start, end);
            start = end;
        }
    }

    // A counting sort: stable, and linear however long the run. The classes
    // of the run are not needed after it.
    void sortByClass(std::size_t start, std::size_t end)
    {
        std::array<std::size_t, 257> first{};
        for (std::size_t k = start; k < end; ++k)
            ++first[m_classes[k] + 1];
        for (std::size_t c = 1; c < first.size(); ++c)
            first[c] += first[c - 1];
        m_sorted.resize(end - start);
        for (std::size_t k = start; k < end; ++k)
            m_sorted[first[m_classes[k]]++] = m_points[k];
        std::copy(m_sorted.cbegin(), m_sorted.cend(), m_points.begin() + std::ptrdiff_t(start));
    }

    const UNormalizer2* m_nfd;
    QStringView m_text;
    qsizetype m_position = 0;
    std::vector<char32_t> m_points;
    std::vector<uint8_t> m_classes;
    std::vector<char32_t> m_sorted;
    QString m_buffer;
};

} // namespace

bool equivalent(QStringView a, QStringView b)
{
    if (a == b) return true;
    const UNormalizer2* normalizer = nfd();
    if (!normalizer) return false; // without ICU's data (never expected) texts compare by code units

    // The equal start needs no work: back from the first difference to a
    // boundary in both texts, whose normal forms go on from there alike.
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype start = std::mismatch(a.begin(), a.begin() + shorter, b.begin()).first - a.begin();
    while (start > 0 && !(isBoundary(normalizer, a, start) && isBoundary(normalizer, b, start)))
        --start;

    DecomposedPieces left(normalizer, a.sliced(start)), right(normalizer, b.sliced(start));
    QStringView x, y;
    for (;;) {
        if (x.isEmpty()) x = left.next();
        if (y.isEmpty()) y = right.next();
        if (x.isEmpty() || y.isEmpty()) return x.isEmpty() && y.isEmpty();
        const qsizetype common = std::min(x.size(), y.size());
        if (x.first(common) != y.first(common)) return false;
        x = x.sliced(common);
        y = y.sliced(common);
    }
}

} // namespace CanonicalText
