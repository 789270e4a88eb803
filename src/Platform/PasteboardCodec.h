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
// text/x-moz-url: UTF-16 "URL\ntitle" (UTF-8 accepted too); the URL line.
QString mozUrlLink(const QByteArray& data);

} // namespace PasteboardCodec
