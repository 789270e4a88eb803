#include "Core/Store/AbridgedContent.h"

#include "Core/Search/SearchFields.h"

namespace AbridgedContent {

namespace {

// Enough UTF-8 for the searched characters of an ASCII text, by far the most
// common long text; a longer start (four times as long each time) is decoded
// only when they do not fit.
constexpr qsizetype kFirstWindowBytes = SearchEngine::kSearchedCharacters + SearchEngine::kSearchedCharacters / 4;

constexpr bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::optional<Text> searchedPrefix(qint64 size, const std::function<std::optional<QByteArray>(qint64)>& start)
{
    // Each byte decodes to at most one UTF-16 code unit, and a character is
    // at least one: such a text cannot be longer than the search reads.
    if (size <= SearchEngine::kSearchedCharacters) {
        const std::optional<QByteArray> all = start(size);
        if (!all) return std::nullopt;
        return Text{QString::fromUtf8(*all), false};
    }
    for (qint64 window = kFirstWindowBytes;; window *= 4) {
        const bool whole = window >= size;
        // One byte more than the window, to see whether the window ends
        // before a lead byte.
        const std::optional<QByteArray> bytes = start(whole ? size : window + 1);
        if (!bytes) return std::nullopt;
        qsizetype end = whole ? size : window;
        // Cut before a lead byte, so that the part decodes as the start of
        // the whole text does.
        while (!whole && end > 0 && isContinuation(bytes->at(end)))
            --end;
        const QString part = QString::fromUtf8(QByteArrayView(*bytes).first(end));
        const qsizetype length = SearchEngine::graphemePrefixLength(part, SearchEngine::kSearchedCharacters);
        if (whole) {
            if (length < part.size()) return Text{part.left(length), true};
            return Text{part, false};
        }
        // Grapheme rules look back and at the next code point only, so a
        // boundary before the part's last code unit is one of the whole text
        // too. A cluster reaching the window's end needs a longer window.
        if (length < part.size() - 1) return Text{part.left(length), true};
    }
}

Text searchedPrefix(QByteArrayView utf8)
{
    const auto start = [&](qint64 bytes) { return std::optional(QByteArray::fromRawData(utf8.data(), bytes)); };
    return *searchedPrefix(utf8.size(), start);
}

} // namespace AbridgedContent
