#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

// What an item loaded at launch keeps of its long content: the start of its
// text that the search reads, and none of a large rich-text payload. The
// whole content stays in the database.
namespace AbridgedContent {

// An HTML text (in UTF-8 bytes) or RTF payload larger than this is left
// out: any but an empty one. Nothing shown reads them (cards and the search
// read the plain text), whatever writes an item completes it first, and the
// few kilobytes each of thousands of rich copies were a tenth of a large
// history's memory.
inline constexpr qsizetype maxPayloadBytes = 0;

struct Text {
    QString text;
    bool cut = false; // true when `text` is less than the whole text
};

// The first SearchEngine::kSearchedCharacters characters (grapheme clusters)
// of the UTF-8 text, decoded from as little of it as they need: a text with
// more keeps exactly those, cut at a cluster boundary of the whole text.
// Decoding follows QString::fromUtf8, so the kept text is the start of
// QString::fromUtf8(utf8).
Text searchedPrefix(QByteArrayView utf8);

// The same for a text of `size` UTF-8 bytes that is read by its start:
// `start(n)` gives its first n bytes (n <= size). None when a read fails.
std::optional<Text> searchedPrefix(qint64 size, const std::function<std::optional<QByteArray>(qint64)>& start);

} // namespace AbridgedContent
