/*
 * Builds a card's drag payload by item kind, choosing the richest form the item holds and falling
 * back to its plain text. It also suggests a file name for the drop. CardMimeData is built with
 * the item's id in every case. Image files are resolved against the images directory the caller
 * passes in.
 */
#include "UI/Shelf/Cards/CardDragData.h"

#include "Core/GraphemeBreaks.h"
#include "Core/Store/ImageStorage.h"
#include "UI/Shelf/Cards/CardFormat.h"
#include "UI/Shelf/Pinboards/PinboardDrop.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace CardDragData {

namespace {

QString textOf(const ClipboardItem& item)
{
    // A missing plain text becomes an empty string, which the image branch treats as no text at
    // all.
    return item.plainText.value_or(QString());
}

// The first image file of the item that exists: the full image, else its thumbnail.
std::optional<QString> imagePath(const ClipboardItem& item, const QString& folder)
{
    // The full image is tried first, then the thumbnail. A name that resolves to no path, or to a
    // file that does not exist, is skipped.
    for (const SharedOptional<QString>& name : {item.imageFileName, item.thumbFileName}) {
        if (!name) continue;
        if (std::optional<QString> path = ImageStorage::filePath(*name, folder); path && QFile::exists(*path))
            return path;
    }
    return std::nullopt;
}

} // namespace

CardMimeData* make(const ClipboardItem& item, const QString& imagesDirectory)
{
    auto* data = new CardMimeData(item.id);
    switch (item.kind) {
    case ItemKind::image:
        if (std::optional<QString> path = imagePath(item, imagesDirectory)) {
            data->setPngFile(*path);
            data->setUrls({QUrl::fromLocalFile(*path)});
        } else if (!textOf(item).isEmpty()) {
            data->setText(textOf(item));
        }
        break;
    case ItemKind::link:
        // A link that parses goes out as both a URL and its string form. Otherwise the raw URL
        // string is sent as text, or the plain text when there is no URL string.
        if (std::optional<QUrl> url = CardFormat::url(item)) {
            data->setUrls({*url});
            data->setText(url->toString());
        } else {
            data->setText(item.urlString.value_or(textOf(item)));
        }
        break;
    case ItemKind::file:
        // Only the first of several file paths is carried, both as a URL and as text.
        if (!item.fileURLPaths.isEmpty()) {
            const QUrl url = QUrl::fromLocalFile(item.fileURLPaths.first());
            data->setUrls({url});
            data->setText(item.fileURLPaths.first());
        } else {
            data->setText(textOf(item));
        }
        break;
    case ItemKind::color: data->setText(item.colorHex.value_or(textOf(item))); break;
    case ItemKind::richText:
        // HTML is added only when it is non-empty, and the plain text is always set next to it.
        if (item.htmlString && !item.htmlString->isEmpty()) data->setHtml(*item.htmlString);
        data->setText(textOf(item));
        break;
    case ItemKind::text: data->setText(textOf(item)); break;
    }
    return data;
}

QString suggestedDragName(const ClipboardItem& item)
{
    switch (item.kind) {
    case ItemKind::image: return item.imageFileName.value_or(QStringLiteral("Image.png"));
    case ItemKind::link: return CardFormat::host(item).value_or(QStringLiteral("Link"));
    case ItemKind::file: {
        if (item.fileURLPaths.isEmpty()) return QStringLiteral("File");
        // The last component, as a file URL reads it: a folder's path may
        // end in a slash; the root is its own last component.
        QString path = QUrl::fromLocalFile(item.fileURLPaths.first()).path();
        // Trailing slashes are chopped while more than one character remains, so "/a/b/" gives "b"
        // and "/" stays "/".
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        return path == QStringLiteral("/") ? path : QFileInfo(path).fileName();
    }
    case ItemKind::color: return item.colorHex.value_or(QStringLiteral("Color"));
    case ItemKind::text:
    case ItemKind::richText: {
        if (!item.plainText) return QStringLiteral("Text");
        // Grapheme breaks keep the cut from splitting a cluster such as an emoji sequence. A text
        // of 60 clusters keeps its first 40.
        GraphemeBreaks& breaks = GraphemeBreaks::forThisThread();
        breaks.setText(*item.plainText);
        return item.plainText->left(breaks.prefix(suggestedNameCharacters).length);
    }
    }
    // Reached only for a kind value that none of the switch's cases names.
    return QStringLiteral("Text");
}

} // namespace CardDragData
