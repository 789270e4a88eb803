/*
 * Returns the canonical type names as function-local statics built on first call, and classifies
 * types: text by comparison with the three text names, images through a table from type to Qt
 * image format checked against the formats Qt can read.
 */
#include "Platform/PasteboardType.h"

#include <QByteArrayList>
#include <QImageReader>
#include <QSet>

namespace PasteboardType {

const QString& string()
{
    static const QString type = QStringLiteral("public.utf8-plain-text");
    return type;
}

const QString& rtf()
{
    static const QString type = QStringLiteral("public.rtf");
    return type;
}

const QString& html()
{
    static const QString type = QStringLiteral("public.html");
    return type;
}

const QString& png()
{
    static const QString type = QStringLiteral("public.png");
    return type;
}

const QString& tiff()
{
    static const QString type = QStringLiteral("public.tiff");
    return type;
}

const QString& url()
{
    static const QString type = QStringLiteral("public.url");
    return type;
}

const QString& fileURL()
{
    static const QString type = QStringLiteral("public.file-url");
    return type;
}

const QString& color()
{
    static const QString type = QStringLiteral("com.apple.cocoa.pasteboard.color");
    return type;
}

const QString& concealed()
{
    static const QString type = QStringLiteral("org.nspasteboard.ConcealedType");
    return type;
}

bool isTextType(const QString& type)
{
    return type == string() || type == rtf() || type == html();
}

QByteArray imageFormat(const QString& type)
{
    // Type names not in this table, other image MIME types included, get no format.
    static const QList<std::pair<QString, QByteArray>> raster = {
        {png(), "png"},
        {tiff(), "tiff"},
        {QStringLiteral("image/jpeg"), "jpeg"},
        {QStringLiteral("image/bmp"), "bmp"},
        {QStringLiteral("image/gif"), "gif"},
        {QStringLiteral("image/webp"), "webp"},
    };
    // Read once on first use and kept for the rest of the process.
    static const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    for (const auto& [name, format] : raster) {
        // A listed type whose format Qt cannot read gets an empty result, the same as an unlisted
        // type; for example, image/webp when WebP is not among the readable formats.
        if (name == type) return readable.contains(format) ? format : QByteArray();
    }
    return {};
}

bool isImageType(const QString& type)
{
    return !imageFormat(type).isEmpty();
}

bool containsImageType(const QStringList& types)
{
    for (const QString& type : types) {
        // Stops at the first image type found.
        if (isImageType(type)) return true;
    }
    return false;
}

} // namespace PasteboardType
