/*
 * Wraps one ICU character break iterator over a borrowed text view: setText points it at the text,
 * and count, boundaryAtOrBefore, boundaries and prefix then query it. When the iterator cannot be
 * opened or given the text, m_ready stays false and every query instead treats each code point,
 * with a surrogate pair counted once, as a cluster.
 */
#include "Core/GraphemeBreaks.h"

#include <unicode/ubrk.h>

GraphemeBreaks::GraphemeBreaks()
{
    UErrorCode status = U_ZERO_ERROR;
    m_iterator = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    // A null iterator makes setText leave m_ready false.
    if (U_FAILURE(status)) m_iterator = nullptr;
}

GraphemeBreaks::~GraphemeBreaks()
{
    if (m_iterator) ubrk_close(m_iterator);
}

GraphemeBreaks& GraphemeBreaks::forThisThread()
{
    thread_local GraphemeBreaks breaks;
    return breaks;
}

void GraphemeBreaks::setText(QStringView text)
{
    m_text = text;
    m_ready = false;
    if (!m_iterator) return;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(m_iterator, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &status);
    m_ready = U_SUCCESS(status);
}

qsizetype GraphemeBreaks::nextCodePoint(qsizetype position) const
{
    const bool pair =
        m_text[position].isHighSurrogate() && position + 1 < m_text.size() && m_text[position + 1].isLowSurrogate();
    return position + (pair ? 2 : 1);
}

qint64 GraphemeBreaks::count()
{
    return prefix(m_text.size()).clusters;
}

qsizetype GraphemeBreaks::boundaryAtOrBefore(qsizetype position)
{
    if (position <= 0) return 0;
    if (position >= m_text.size()) return m_text.size();
    if (!m_ready) {
        const bool insidePair = m_text[position].isLowSurrogate() && m_text[position - 1].isHighSurrogate();
        return insidePair ? position - 1 : position;
    }
    // ubrk_preceding gives the last boundary strictly before the position, so an exact boundary is
    // checked first. UBRK_DONE means there is none, and 0 is returned.
    if (ubrk_isBoundary(m_iterator, int32_t(position))) return position;
    const int32_t previous = ubrk_preceding(m_iterator, int32_t(position));
    return previous == UBRK_DONE ? 0 : previous;
}

QList<qsizetype> GraphemeBreaks::boundaries()
{
    QList<qsizetype> found{0};
    if (!m_ready) {
        for (qsizetype position = 0; position < m_text.size();)
            found.append(position = nextCodePoint(position));
        return found;
    }
    // Rewinds the iterator, which other queries may have moved.
    ubrk_first(m_iterator);
    for (int32_t next = ubrk_next(m_iterator); next != UBRK_DONE; next = ubrk_next(m_iterator))
        found.append(next);
    return found;
}

GraphemeBreaks::Prefix GraphemeBreaks::prefix(qsizetype count)
{
    Prefix found{0, 0};
    if (!m_ready) {
        // For example, prefix(2) on "a😀b" gives length 3 and 2 clusters.
        while (found.clusters < count && found.length < m_text.size()) {
            found.length = nextCodePoint(found.length);
            ++found.clusters;
        }
        return found;
    }
    ubrk_first(m_iterator);
    while (found.clusters < count) {
        const int32_t next = ubrk_next(m_iterator);
        if (next == UBRK_DONE) break;
        found.length = next;
        ++found.clusters;
    }
    return found;
}
