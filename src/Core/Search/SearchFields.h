#pragma once
#include "Core/Models/ClipboardItem.h"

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

// The most bytes lowerUtf8() gives for a text of this many code units.
constexpr qsizetype maxLowerUtf8Size(qsizetype units)
{
    return units * 3;
}

// lowerUtf8() written to `out`, which has room for maxLowerUtf8Size() bytes;
// returns the end of what it wrote.
char* writeLowerUtf8(QStringView text, char* out);

// The last component of a path read as a file URL: trailing slashes do not
// end a component, and a path of slashes only is "/".
QStringView lastPathComponent(QStringView path);
inline QString lastPathComponent(const QString& path)
{
    return lastPathComponent(QStringView(path)).toString();
}

// The part of a text that the search reads: its first 1024 characters.
inline QStringView searchedPart(QStringView text)
{
    return text.first(graphemePrefixLength(text, kSearchedCharacters));
}

// The texts of searchFields() after the item's text and before the
// application's name, in its order, before lower-casing: calls
// visit(QStringView) for each.
template <typename Visit> void forEachOtherContentText(const ClipboardItem& item, Visit&& visit)
{
    auto add = [&visit](QStringView text) {
        if (!text.isEmpty()) visit(text);
    };
    if (item.urlString) add(*item.urlString);
    if (item.colorHex) add(*item.colorHex);
    for (const QString& path : item.fileURLPaths)
        add(lastPathComponent(QStringView(path)));
}

// The texts of searchFields() that belong to the item alone (all but the
// application's name), in its order, before lower-casing: calls
// visit(QStringView) for each.
template <typename Visit> void forEachContentText(const ClipboardItem& item, Visit&& visit)
{
    const QString text = item.plainText.value_or(QString());
    const QStringView part = searchedPart(text);
    if (!part.isEmpty()) visit(part);
    forEachOtherContentText(item, visit);
}

// The texts of searchFields(), in its order, before lower-casing.
template <typename Visit> void forEachSearchText(const ClipboardItem& item, Visit&& visit)
{
    forEachContentText(item, visit);
    if (item.sourceAppName && !item.sourceAppName->isEmpty()) visit(QStringView(*item.sourceAppName));
}

// In this order, each only when present and not empty: the text (its first
// 1024 characters), the URL, the colour hex, the name of each file, the
// source application's name. Never the bundle identifier.
QList<QByteArray> searchFields(const ClipboardItem& item);

// The source application's name, then its bundle identifier, where present
// and not empty: what "app:" needles are matched against.
QList<QByteArray> appFields(const ClipboardItem& item);

} // namespace SearchEngine
