#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QString>
#include <QUrl>
#include <optional>

// The short texts that cards, the preview and the confirmation card show for
// an item.
namespace CardFormat {

// The most characters (grapheme clusters) an excerpt keeps.
inline constexpr qsizetype maxExcerptCharacters = 1200;
// The lines a card's excerpt keeps.
inline constexpr int cardExcerptLines = 12;

// One word per kind: "Image", "Link", "File", "Color"; "Text" for plain and
// rich text.
QString kindLabel(ItemKind kind);

// The item's link (its URL string, else its plain text), trimmed; nothing
// when there is no text or it does not parse as a URL.
std::optional<QUrl> url(const ClipboardItem& item);
// The host of that link, without one leading "www."; nothing when the link
// has no host. The host keeps the case it was written in.
std::optional<QString> host(const ClipboardItem& item);

// The start of a text for a card: line endings made "\n", white space
// trimmed at both ends, the first `lines` lines (at least one; blank lines
// count), then at most maxExcerptCharacters characters, cut without a mark.
QString excerpt(const QString& text, int lines);

// One line describing the item: its size, pixel size, host, character or
// file count, or colour.
QString metadata(const ClipboardItem& item);
// The preview caption's line: kind label, metadata and byte size, separated
// by "  •  ".
QString detailedMetadata(const ClipboardItem& item);

} // namespace CardFormat
