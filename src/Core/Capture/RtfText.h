#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The plain text of an RTF document: what a reader sees, without fonts,
// colours, pictures or other hidden destinations. Linear in the input, with
// bounded nesting, so hostile input costs no more than its length.
namespace RtfText {
// Nothing when the data is not RTF. Reading stops once the text reaches
// `maxUtf8Bytes` (the caller cuts it to a character boundary).
std::optional<QString> plainText(const QByteArray& rtf, qsizetype maxUtf8Bytes = 4 * 1024 * 1024 + 16);
} // namespace RtfText
