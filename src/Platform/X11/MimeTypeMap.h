#pragma once
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardItem.h"
#include "Platform/X11/MimeSource.h"

#include <QList>
#include <QMimeData>
#include <QUrl>
#include <memory>

// The one table between the pasteboard's canonical types (PasteboardType)
// and X11 clipboard targets (MIME names), both ways:
//   plain string  text/plain;charset=utf-8, UTF8_STRING, text/plain (STRING
//                 as Latin-1 when nothing else is offered)
//   RTF           text/rtf, text/richtext, application/rtf
//   HTML          text/html (UTF-16 with a byte-order mark is converted)
//   PNG, TIFF     image/png, image/tiff; other image MIME types keep their names
//   URL           text/uri-list with a non-file URL, text/x-moz-url
//   file URL      text/uri-list with file: URLs, x-special/gnome-copied-files
//   colour        application/x-color (four 16-bit RGBA components)
//   concealed     org.nspasteboard.ConcealedType, or x-kde-passwordManagerHint
//                 whose value is "secret"
// Any other target (the marker, the transient types) keeps its own name.
// Trailing NULs of the text targets (plain string, RTF, HTML) are dropped.
namespace MimeTypeMap {

QStringList canonicalTypes(MimeSource& source);
// At most maxBytes: text types longer than that are cut, others refused.
std::optional<QByteArray> canonicalData(MimeSource& source, const QString& type,
                                        qsizetype maxBytes = Pasteboard::maxReadBytes);
QList<QUrl> fileURLs(MimeSource& source);

// One clipboard offer for the items. X11 has a single selection, so the
// items merge: file URLs of all items join one uri-list (and the
// gnome-copied-files list); other types come from the first item that has them.
std::unique_ptr<QMimeData> mimeData(const QList<PasteboardItem>& items);

} // namespace MimeTypeMap
