#include "Platform/Pasteboard.h"

#include "Platform/PasteboardCodec.h"

#include <QBuffer>
#include <QImageReader>

std::optional<QString> Pasteboard::string(const QString& type, qsizetype maxBytes)
{
    const std::optional<QByteArray> bytes = data(type, maxBytes);
    if (!bytes) return std::nullopt;
    return QString::fromUtf8(*bytes);
}

std::optional<QUrl> Pasteboard::url()
{
    const std::optional<QString> text = string(PasteboardType::url());
    if (!text) return std::nullopt;
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return std::nullopt;
    return url;
}

std::optional<QColor> Pasteboard::color()
{
    const std::optional<QByteArray> bytes = data(PasteboardType::color());
    if (!bytes) return std::nullopt;
    return PasteboardCodec::decodeColor(*bytes);
}

std::optional<PasteboardImage> Pasteboard::imageData()
{
    // Only the best image type offered is read: an owner that offers a
    // dozen and delivers none must not be asked a dozen times.
    const QStringList offered = types();
    QString best;
    for (const QString& type : {PasteboardType::png(), PasteboardType::tiff()}) {
        if (best.isEmpty() && offered.contains(type)) best = type;
    }
    for (const QString& type : offered) {
        if (best.isEmpty() && PasteboardType::isImageType(type)) best = type;
    }
    if (best.isEmpty()) return std::nullopt;
    std::optional<QByteArray> bytes = data(best);
    if (!bytes || bytes->isEmpty()) return std::nullopt;
    // The size from the header alone, read by the type's own decoder: data
    // of another format under an image type is not looked into.
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, PasteboardType::imageFormat(best));
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    return PasteboardImage{best, *bytes, size};
}

std::optional<QImage> Pasteboard::image()
{
    const std::optional<PasteboardImage> found = imageData();
    if (!found) return std::nullopt;
    QImage image = QImage::fromData(found->data, PasteboardType::imageFormat(found->type).constData());
    if (image.isNull()) return std::nullopt;
    return image;
}
