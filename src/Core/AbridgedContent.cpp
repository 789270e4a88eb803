#include "Core/AbridgedContent.h"

#include "Core/SearchFields.h"

namespace AbridgedContent {

namespace {

// Enough UTF-8 for the searched characters of most texts (ASCII needs a
// quarter of it); a longer start is decoded only when they do not fit.
constexpr qsizetype kFirstWindowBytes = 4 * SearchEngine::kSearchedCharacters;

constexpr bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

Text searchedPrefix(QByteArrayView utf8)
{
    // Each byte decodes to at most one UTF-16 code unit, and a character is
    // at least one: such a text cannot be longer than the search reads.
    if (utf8.size() <= SearchEngine::kSearchedCharacters) return {QString::fromUtf8(utf8), false};

    for (qsizetype window = kFirstWindowBytes;; window *= 4) {
        const bool whole = window >= utf8.size();
        qsizetype end = whole ? utf8.size() : window;
        // Cut before a lead byte, so that the part decodes as the start of
        // the whole text does.
        while (!whole && end > 0 && isContinuation(utf8[end]))
            --end;
        const QString part = QString::fromUtf8(utf8.first(end));
        const qsizetype length = SearchEngine::graphemePrefixLength(part, SearchEngine::kSearchedCharacters);
        if (whole) {
            if (length < part.size()) return {part.left(length), true};
            return {part, false};
        }
        // Grapheme rules look back and at the next code point only, so a
        // boundary before the part's last code unit is one of the whole text
        // too. A cluster reaching the window's end needs a longer window.
        if (length < part.size() - 1) return {part.left(length), true};
    }
}

} // namespace AbridgedContent
