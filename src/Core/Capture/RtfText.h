#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The plain text of an RTF document: what a reader sees, without fonts,
// colours, pictures or other hidden destinations. Linear in the input, with
// bounded nesting, so hostile input costs no more than its length.
namespace RtfText {
// Enough for the longest text a capture keeps.
inline constexpr qsizetype defaultMaxUtf8Bytes = 4 * 1024 * 1024 + 16;
// Nothing when the data is not RTF. Reading stops once the text reaches
// `maxUtf8Bytes` (the caller cuts it to a character boundary). Text in
// groups nested deeper than the reader follows is left out; `nestedTooDeep`,
// when given, tells whether any was.
std::optional<QString> plainText(const QByteArray& rtf, qsizetype maxUtf8Bytes = defaultMaxUtf8Bytes,
                                 bool* nestedTooDeep = nullptr);
} // namespace RtfText
