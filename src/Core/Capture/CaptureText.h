#pragma once
#include <QString>
#include <QStringView>
#include <optional>

// Text rules of clipboard capture: characters are extended grapheme clusters,
// sizes are UTF-8 bytes.
namespace CaptureText {

inline constexpr qsizetype maxTextBytes = 4'194'304;
inline constexpr qsizetype maxRichBytes = 1'048'576;
inline constexpr qint64 maxLinkCharacters = 2048;

// The number of grapheme clusters.
qint64 characterCount(QStringView text);
// The length of the text's UTF-8 form as QString::toUtf8 writes it (a lone
// surrogate becomes one "?").
qsizetype utf8Length(QStringView text);
// The text unchanged when its UTF-8 form has at most maxUtf8Bytes; otherwise
// its longest prefix within that many bytes that ends on a grapheme cluster
// boundary.
// Taken by value: a text that is not shared elsewhere is cut in place.
QString truncate(QString text, qsizetype maxUtf8Bytes = maxTextBytes);
// The text itself when it is a single web address: no line break, no space,
// at most 2048 characters, an http or https URL with a host.
std::optional<QString> linkString(QStringView trimmed);

} // namespace CaptureText
