#pragma once
#include "Core/ClipboardItem.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

// The byte strings the search compares: lower-cased UTF-8 of a few item fields.
namespace SearchEngine {

// The number of characters (extended grapheme clusters) of an item's text
// that the search reads.
inline constexpr qsizetype kSearchedCharacters = 1024;

// Length in UTF-16 code units of the first `count` grapheme clusters of
// `text` (all of it when it has fewer). Work is proportional to that prefix,
// not to the whole text.
qsizetype graphemePrefixLength(QStringView text, qsizetype count);

// Full Unicode lower-casing, then UTF-8.
QByteArray lowerUtf8(QStringView text);

// The last component of a path read as a file URL: trailing slashes do not
// end a component, and a path of slashes only is "/".
QString lastPathComponent(const QString& path);

// In this order, each only when present and not empty: the text (its first
// 1024 characters), the URL, the colour hex, the name of each file, the
// source application's name. Never the bundle identifier.
QList<QByteArray> searchFields(const ClipboardItem& item);

// The source application's name, then its bundle identifier, where present
// and not empty: what "app:" needles are matched against.
QList<QByteArray> appFields(const ClipboardItem& item);

} // namespace SearchEngine
