#pragma once
#include "Core/Models/ClipboardItem.h"
#include "Platform/PasteboardItem.h"

#include <QList>
#include <QString>
#include <optional>

// What an item becomes on the clipboard. The first pasteboard item carries
// the marker type "com.kestrova.self" (so the capture monitor skips the
// write) beside the item's own types; a file item adds one pasteboard item,
// without the marker, per path after the first.
//
// plainText leaves out the RTF and HTML of text and rich-text items and
// changes nothing else. imagesFolder: where image files are read; empty for
// the images folder.
//
// Nothing, with a log line, when the item's content cannot be had: an image
// item whose file is missing, unreadable or not named, a file item without
// paths, an abridged item (ClipboardItem::abridged; complete it first). The
// caller must then leave the clipboard as it is.
namespace PasteboardWriter {
std::optional<QList<PasteboardItem>> pasteboardItems(const ClipboardItem& item, bool plainText,
                                                     const QString& imagesFolder = {});
}
