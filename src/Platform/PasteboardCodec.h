#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// Byte forms of clipboard data shared by the pasteboards: colours, URI lists
// and the text encodings other programs use.
namespace PasteboardCodec {

// Four 16-bit components (red, green, blue, alpha), host byte order: the
// form of the colour type (application/x-color on X11).
QByteArray encodeColor(const QColor& color);
// Nothing unless exactly eight bytes.
std::optional<QColor> decodeColor(const QByteArray& data);

// text/uri-list: one URL per line, "#" lines are comments, lines end in CRLF
// (a bare LF is accepted). Lines that are not absolute URLs are skipped.
QList<QUrl> parseUriList(const QByteArray& data);
QByteArray makeUriList(const QList<QUrl>& urls);
// x-special/gnome-copied-files: "copy" or "cut", then one URL per line.
QList<QUrl> parseGnomeCopiedFiles(const QByteArray& data);
QByteArray makeGnomeCopiedFiles(const QList<QUrl>& urls);

// Text that may come as UTF-16 with a byte-order mark (HTML from some
// browsers), as UTF-8 with a byte-order mark, or as plain UTF-8.
QString decodeText(const QByteArray& data);
// Text in a named character set (a MIME charset, any case): UTF-8, UTF-16
// and UTF-32 with or without a byte-order mark, and whatever else ICU
// converts. Nothing when the set is unknown. Wide text without a mark is
// taken in the order its zero bytes show, else little-endian: X11 programs
// write it in host order.
std::optional<QString> decodeCharset(const QByteArray& data, const QString& charset);
bool isKnownCharset(const QString& charset);
// Bytes of text in the charset that may be needed per byte of its UTF-8.
int maxBytesPerUtf8Byte(const QString& charset);
// text/x-moz-url: UTF-16 "URL\ntitle" (UTF-8 accepted too); the URL line.
QString mozUrlLink(const QByteArray& data);

} // namespace PasteboardCodec
