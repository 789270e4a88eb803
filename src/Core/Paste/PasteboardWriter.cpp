/*
 * Turns a clipboard item into the pasteboard items written for it. pasteboardItems refuses
 * abridged items, starts a first item carrying the self marker, then picks a helper by the item's
 * kind to fill that first item with the kind's types. The image and file helpers can fail, and
 * then the whole result is empty so the caller leaves the clipboard alone. File items also give
 * one extra item per further path, appended after the first. Images are read from the images
 * folder, or the given one, and written as the file's own bytes plus a 32-bit TIFF.
 */
#include "Core/Paste/PasteboardWriter.h"

#include "Core/Log.h"
#include "Core/Models/ColorHex.h"
#include "Core/Models/KestrovaConstants.h"
#include "Core/Models/UuidText.h"
#include "Core/Store/ImageStorage.h"
#include "Platform/PasteboardCodec.h"
#include "Platform/PasteboardType.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QUrl>

namespace {

void writeText(const ClipboardItem& item, bool plainText, PasteboardItem& into)
{
    // The string type is always set, empty when the item has no plain text; a plain-text paste
    // stops here, so only that string goes.
    into.setString(PasteboardType::string(), item.plainText.value_or(QString()));
    if (plainText) return;
    // Empty RTF or HTML is skipped rather than written as an empty type.
    if (item.rtfData && !item.rtfData->isEmpty()) into.setData(PasteboardType::rtf(), *item.rtfData);
    if (item.htmlString && !item.htmlString->isEmpty()) into.setString(PasteboardType::html(), *item.htmlString);
}

// An absolute URL, as other programs' uri-list readers need it.
bool isURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // A relative reference such as "notes.txt" parses as valid but relative, so it gets no URL
    // type and stays only in the string type.
    return url.isValid() && !url.isRelative();
}

void writeLink(const ClipboardItem& item, PasteboardItem& into)
{
    // The string falls back from the link to the plain text, then to empty.
    into.setString(PasteboardType::string(), item.urlString.value_or(item.plainText.value_or(QString())));
    if (item.urlString && isURL(*item.urlString)) into.setString(PasteboardType::url(), *item.urlString);
}

std::optional<QByteArray> encoded(const QImage& image, const QByteArray& format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // On a failed write the partly filled bytes are dropped and nothing is returned.
    if (!writer.write(image)) return std::nullopt;
    return bytes;
}

// Qt's TIFF writer turns 1-bit and other narrow images into black (a
// two-colour PNG decodes to one): it is given 32 bits a pixel.
std::optional<QByteArray> tiffOf(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return encoded(image, "tiff");
    default: return encoded(image.convertToFormat(QImage::Format_ARGB32), "tiff");
    }
}

std::optional<QByteArray> fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    // A read error after opening counts as no bytes, so a partial read is never taken for the
    // file.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// Data in a format the image readers recognise, decodable or not.
bool looksLikeImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).canRead();
}

// The file's PNG bytes as they are, and a TIFF of the image; false when the
// file yields no image data at all.
bool writeImage(const ClipboardItem& item, const QString& imagesFolder, PasteboardItem& into)
{
    if (!item.imageFileName) {
        Log::write(QStringLiteral("Kestrova: image item ") + UuidText::format(item.id) +
                   QStringLiteral(" has no image file; nothing written to the pasteboard"));
        return false;
    }
    const QString& name = *item.imageFileName;
    // Only a plain file name inside the folder is ever opened.
    const std::optional<QString> path =
        imagesFolder.isEmpty() ? ImageStorage::filePath(name) : ImageStorage::filePath(name, imagesFolder);
    std::optional<QByteArray> png, tiff;
    if (path) {
        const std::optional<QByteArray> bytes = fileBytes(*path);
        // Recognised bytes are kept as they stand; the TIFF comes only if they also decode, so a
        // recognised but undecodable file still writes its PNG type alone.
        if (bytes && looksLikeImage(*bytes)) {
            png = bytes;
            if (const std::optional<QImage> image = ImageStorage::readImage(*bytes, name)) tiff = tiffOf(*image);
        } else if (!bytes) {
            const std::optional<QImage> image =
                imagesFolder.isEmpty() ? ImageStorage::loadImage(name) : ImageStorage::loadImage(name, imagesFolder);
            if (image) {
                png = encoded(*image, "png");
                tiff = tiffOf(*image);
            }
        }
    }
    if (!png && !tiff) {
        Log::write(QStringLiteral("Kestrova: image file ") + name +
                   QStringLiteral(" is missing; nothing written to the pasteboard"));
        return false;
    }
    if (png) into.setData(PasteboardType::png(), *png);
    if (tiff) into.setData(PasteboardType::tiff(), *tiff);
    return true;
}

QString fileURLString(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// Sets the first path on the item and gives one further item per other path;
// nothing when there are no paths.
std::optional<QList<PasteboardItem>> writeFiles(const ClipboardItem& item, PasteboardItem& into)
{
    if (item.fileURLPaths.isEmpty()) {
        Log::write(QStringLiteral("Kestrova: file item ") + UuidText::format(item.id) +
                   QStringLiteral(" has no file paths; nothing written to the pasteboard"));
        return std::nullopt;
    }
    // The first item holds the first path's file URL, and its string lists every path, one per
    // line: paths a and b give "a\nb".
    into.setString(PasteboardType::fileURL(), fileURLString(item.fileURLPaths.first()));
    into.setString(PasteboardType::string(), item.fileURLPaths.join(u'\n'));
    QList<PasteboardItem> further;
    for (qsizetype i = 1; i < item.fileURLPaths.size(); ++i) {
        PasteboardItem file;
        file.setString(PasteboardType::fileURL(), fileURLString(item.fileURLPaths[i]));
        further.append(file);
    }
    return further;
}

void writeColor(const ClipboardItem& item, PasteboardItem& into)
{
    // Colour hex, else plain text, else empty; the colour type is added only when the hex parses
    // to a colour.
    into.setString(PasteboardType::string(), item.colorHex.value_or(item.plainText.value_or(QString())));
    if (!item.colorHex) return;
    if (const std::optional<QColor> color = ColorHex::colorFromKestrovaHex(*item.colorHex))
        into.setData(PasteboardType::color(), PasteboardCodec::encodeColor(*color));
}

} // namespace

namespace PasteboardWriter {

std::optional<QList<PasteboardItem>> pasteboardItems(const ClipboardItem& item, bool plainText,
                                                     const QString& imagesFolder)
{
    if (item.abridged) {
        Log::write(QStringLiteral("Kestrova: item ") + UuidText::format(item.id) +
                   QStringLiteral(" holds only part of its content; nothing written to the pasteboard"));
        return std::nullopt;
    }
    PasteboardItem first;
    first.setString(KestrovaConstants::selfMarkerType(), QStringLiteral("Kestrova"));
    QList<PasteboardItem> further;
    switch (item.kind) {
    case ItemKind::text:
    case ItemKind::richText: writeText(item, plainText, first); break;
    case ItemKind::link: writeLink(item, first); break;
    case ItemKind::image:
        // A failed image or file write returns nothing at all, not a list holding only the marker
        // item.
        if (!writeImage(item, imagesFolder, first)) return std::nullopt;
        break;
    case ItemKind::file:
        if (std::optional<QList<PasteboardItem>> files = writeFiles(item, first))
            further = *std::move(files);
        else
            return std::nullopt;
        break;
    case ItemKind::color: writeColor(item, first); break;
    }
    // The first item always leads; further stays empty for every kind but file.
    return QList<PasteboardItem>{first} + further;
}

} // namespace PasteboardWriter
