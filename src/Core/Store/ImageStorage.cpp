/*
 * Saves, loads and deletes the PNG files of image items in a folder, and decodes image data under
 * size limits. A save picks the largest representation and encodes it, or takes given PNG data.
 * When the longer side is over the limit it also makes a smaller thumbnail, then writes both files
 * through atomic saves. The stop token is checked between steps, and a stop that comes during the
 * writes removes what was written. Loads and deletes join names to the folder only through
 * filePath, and the one-argument forms use the default data location.
 */
#include "Core/Store/ImageStorage.h"

#include "Core/Log.h"
#include "Core/Models/UuidText.h"
#include "Core/Store/PrivateDirectory.h"
#include "Core/Store/StoppableBuffer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace ImageStorage {
namespace {

// Qt's PNG writer turns quality q into zlib level (100 - q) * 9 / 91, so 80
// is level 1: a 24-megapixel photo encodes several times faster than at the
// default level, for a file about a fifth larger (see docs/PERFORMANCE.md).
constexpr int pngQuality = 80;

// QFile::encodeName gives the local 8-bit file-system encoding of the name, so std::filesystem
// works on the same bytes Qt would open.
std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Creates the folder when it is missing and returns its path either way; a failure is only logged,
// so the write or read that follows reports its own error.
QString prepared(const QString& folder)
{
    try {
        PrivateDirectory::create(nativePath(folder));
    } catch (const std::filesystem::filesystem_error& error) {
        Log::write(QStringLiteral("[Kestrova] Could not create image directory at %1: %2")
                       .arg(folder, QString::fromStdString(error.code().message())));
    }
    return folder;
}

// Only builds the path under the platform's generic data location; unlike directory(), nothing is
// created here.
QString defaultDirectoryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kestrova/Images");
}

// A stop (quit) ends the read quietly: the data is not at fault.
std::optional<QImage> decode(QImageReader& reader, const QString& label, const std::stop_token& stop = {})
{
    // Only the given format's decoder reads the data: a vector image or any
    // other format under a raster name is never parsed.
    if (stop.stop_requested()) return std::nullopt;
    // With auto-detection off, the reader uses only the format it was constructed with.
    reader.setAutoDetectImageFormat(false);
    // Qt's allocation limit is in megabytes: 256 MiB shifted right by 20 gives 256.
    reader.setAllocationLimit(int(maxImageBytes >> 20));
    const QSize size = reader.size();
    // The bytes the decoded image takes, from the header's size and format:
    // 16 bits a channel take twice as much as 8.
    const QImage::Format format = reader.imageFormat();
    // An unknown pixel format is counted as 32 bits a pixel. An unreadable size counts as zero
    // pixels, so the header check passes and the allocation limit is the only guard.
    const qint64 bitsPerPixel = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
    // Example: a 10000x10000 header is 100,000,000 pixels, under maxImagePixels (134,217,728), but
    // at 32 bits it takes 400,000,000 bytes, over maxImageBytes (268,435,456), so it is refused
    // before any pixel is read.
    if (pixels > maxImagePixels || pixels * bitsPerPixel / 8 > maxImageBytes) {
        Log::write(QStringLiteral("[Kestrova] Refusing image %1: %2x%3 pixels is over the limit")
                       .arg(label, QString::number(size.width()), QString::number(size.height())));
        return std::nullopt;
    }
    QImage image = reader.read();
    // An image cut short by a stop is dropped here before the null check, so it gives no "Could
    // not read" line.
    if (stop.stop_requested()) return std::nullopt;
    if (image.isNull()) {
        Log::write(QStringLiteral("[Kestrova] Could not read image %1: %2").arg(label, reader.errorString()));
        return std::nullopt;
    }
    return image;
}

// The usable image with the largest pixel area; the earlier one on equal areas.
const QImage* largestBitmapRep(const QList<QImage>& representations)
{
    const QImage* best = nullptr;
    for (const QImage& image : representations) {
        if (image.width() < 1 || image.height() < 1) continue;
        // The strict comparison keeps the earlier image on equal areas; images with a zero side
        // are skipped, so the result is null only when none is usable.
        if (!best || qint64(image.width()) * image.height() > qint64(best->width()) * best->height()) best = &image;
    }
    return best;
}

// A new bitmap of the target size; a null image when that cannot be made.
QImage scaled(const QImage& image, QSize size)
{
    if (size.width() <= 0 || size.height() <= 0) return QImage();
    // At the same size the image is redrawn into ARGB32, which is how pngData gets its
    // plain-format copy for the retry.
    if (size == image.size()) return image.convertToFormat(QImage::Format_ARGB32);
    // The aspect ratio is ignored because thumbnailSize already keeps it, up to rounding.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray encodePng(const QImage& image, const std::stop_token& stop)
{
    if (stop.stop_requested()) return QByteArray();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(pngQuality);
    // Failure is reported as an empty array, which every caller tests with isEmpty.
    if (!writer.write(image)) return QByteArray();
    return data;
}

// The PNG data, retried once from a redrawn copy in a plain format; nothing
// once a stop is requested.
QByteArray pngData(const QImage& image, const std::stop_token& stop)
{
    QByteArray data = encodePng(image, stop);
    // The retry runs only when the first encoding failed and no stop has come.
    if (data.isEmpty() && !stop.stop_requested()) {
        const QImage redrawn = scaled(image, image.size());
        if (!redrawn.isNull()) data = encodePng(redrawn, stop);
    }
    // Even data that encoded successfully is dropped when a stop came during the encoding.
    return stop.stop_requested() ? QByteArray() : data;
}

// Written under a temporary name that then takes the final one, so a reader
// never sees a partial file. Nothing on success, else the error's description.
std::optional<QString> writeAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // Only the owner may read or write the image file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size()) {
        const QString error = file.errorString();
        // Discards the temporary file, so nothing takes the final name.
        file.cancelWriting();
        return error;
    }
    // commit moves the temporary file onto the final name; when it fails, an existing file under
    // that name is left in place.
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

QSet<QString> distinctNames(const QList<ClipboardItem>& items)
{
    QSet<QString> names;
    for (const ClipboardItem& item : items) {
        for (const SharedOptional<QString>& name : {item.imageFileName, item.thumbFileName}) {
            // Unset and empty names are skipped. The set keeps a thumbnail name equal to the image
            // name once, so that file is removed once.
            if (name && !name->isEmpty()) names.insert(*name);
        }
    }
    return names;
}

void removeNames(const QSet<QString>& names, const QString& folder)
{
    for (const QString& name : names) {
        // The two-argument filePath creates nothing and refuses names with "/" as well as "." and
        // "..", so a deletion stays inside the folder.
        const auto path = filePath(name, folder);
        if (!path) {
            Log::write(QStringLiteral("[Kestrova] Refusing to delete suspicious image file name %1").arg(name));
            continue;
        }
        std::error_code error;
        std::filesystem::remove(nativePath(*path), error); // a missing file is no error
        if (error) {
            Log::write(QStringLiteral("[Kestrova] Could not delete image %1: %2")
                           .arg(name, QString::fromStdString(error.message())));
        }
    }
}

// The full-size PNG `png` of `bitmap` and its thumbnail, written as one save.
std::optional<SaveResult> saveEncoded(const QImage& bitmap, const QByteArray& png, const QUuid& id,
                                      const QString& folder, const std::stop_token& stop)
{
    const QString idText = UuidText::format(id);
    const PixelSize pixelSize{bitmap.width(), bitmap.height()};
    // The stop is checked before the empty test, so data emptied by a stop gives no encoding
    // message.
    if (stop.stop_requested()) return std::nullopt;
    if (png.isEmpty()) {
        Log::write(QStringLiteral("[Kestrova] Could not encode PNG for image %1").arg(idText));
        return std::nullopt;
    }
    // Both encoded before either is written, so that a stop leaves at most
    // the two quick writes to undo.
    QByteArray thumbPng;
    // No thumbnail size means the longer side is at most 600 pixels, and the full-size name also
    // serves as the thumbnail name.
    if (const auto size = thumbnailSize(pixelSize.width, pixelSize.height)) {
        const QImage thumbnail = scaled(bitmap, *size);
        // A thumbnail that fails to scale or encode leaves thumbPng empty, and the full-size file
        // stands in for it.
        if (!thumbnail.isNull()) thumbPng = pngData(thumbnail, stop);
        if (stop.stop_requested()) return std::nullopt;
        if (thumbPng.isEmpty())
            Log::write(QStringLiteral("[Kestrova] Could not build thumbnail for image %1; reusing the full-size file")
                           .arg(idText));
    }

    // The folder is created only after both encodings, just before the first write.
    const QString directory = prepared(folder);
    const QString imageName = idText + QStringLiteral(".png");
    // A failed full-size write ends the save with nothing, before any thumbnail is written.
    if (const auto error = writeAtomically(directory + u'/' + imageName, png)) {
        Log::write(QStringLiteral("[Kestrova] Could not write image %1: %2").arg(imageName, *error));
        return std::nullopt;
    }
    QString thumbName = imageName;
    if (!thumbPng.isEmpty()) {
        const QString name = idText + QStringLiteral("-thumb.png");
        // A failed thumbnail write is only logged; the save still succeeds, with the full-size
        // name in both fields.
        if (const auto error = writeAtomically(directory + u'/' + name, thumbPng))
            Log::write(QStringLiteral("[Kestrova] Could not write thumbnail %1: %2").arg(name, *error));
        else
            thumbName = name;
    }
    SaveResult saved{imageName, thumbName, pixelSize, png.size()};
    // A stop that came during the writes removes both files; removeSaved handles equal names by
    // removing that file once.
    if (stop.stop_requested()) {
        removeSaved(saved, directory);
        return std::nullopt;
    }
    return saved;
}

} // namespace

QString directory()
{
    // Every call makes sure the folder exists.
    return prepared(defaultDirectoryPath());
}

bool isPlainFileName(const QString& fileName)
{
    // Example: "a.png" passes; "", ".", ".." and "x/y.png" fail.
    return !fileName.isEmpty() && !fileName.contains(u'/') && fileName != u"." && fileName != u"..";
}

std::optional<QString> filePath(const QString& fileName)
{
    if (!isPlainFileName(fileName)) return std::nullopt;
    // The name is checked before directory() is called, so a refused name creates no folder.
    return filePath(fileName, directory());
}

std::optional<QString> filePath(const QString& fileName, const QString& folder)
{
    if (!isPlainFileName(fileName)) return std::nullopt;
    return folder + u'/' + fileName;
}

std::optional<SaveResult> saveImage(const QList<QImage>& representations, const QUuid& id)
{
    // The folder is not prepared here; saveEncoded prepares it once there is data to write.
    return saveImage(representations, id, defaultDirectoryPath());
}

std::optional<SaveResult> saveImage(const QList<QImage>& representations, const QUuid& id, const QString& folder,
                                    std::stop_token stop)
{
    const QImage* bitmap = largestBitmapRep(representations);
    if (!bitmap) {
        Log::write(
            QStringLiteral("[Kestrova] No bitmap representation available for image %1").arg(UuidText::format(id)));
        return std::nullopt;
    }
    // The full-size PNG is encoded before saveEncoded starts, so a stop during that encoding
    // reaches it as empty data and ends the save there.
    return saveEncoded(*bitmap, pngData(*bitmap, stop), id, folder, stop);
}

std::optional<SaveResult> savePng(const QByteArray& png, const QImage& decoded, const QUuid& id, const QString& folder,
                                  std::stop_token stop)
{
    // Only the decoded size is checked; the given bytes are written unchanged, and their length
    // becomes byteCount.
    if (decoded.width() < 1 || decoded.height() < 1) {
        Log::write(
            QStringLiteral("[Kestrova] No bitmap representation available for image %1").arg(UuidText::format(id)));
        return std::nullopt;
    }
    return saveEncoded(decoded, png, id, folder, stop);
}

void removeSaved(const SaveResult& saved, const QString& folder)
{
    // A bare item carries the two names, so distinctNames removes a file named twice only once.
    ClipboardItem item;
    item.imageFileName = saved.imageFileName;
    item.thumbFileName = saved.thumbFileName;
    removeNames(distinctNames({item}), folder);
}

void deleteFiles(const QList<ClipboardItem>& items)
{
    const QSet<QString> names = distinctNames(items);
    // Returning early leaves the folder uncreated when no item names a file.
    if (names.isEmpty()) return;
    removeNames(names, directory());
}

void deleteFiles(const QList<ClipboardItem>& items, const QString& folder)
{
    const QSet<QString> names = distinctNames(items);
    if (names.isEmpty()) return;
    removeNames(names, prepared(folder));
}

std::optional<QImage> loadImage(const QString& fileName)
{
    return loadImage(fileName, defaultDirectoryPath());
}

std::optional<QImage> loadImage(const QString& fileName, const QString& folder)
{
    if (fileName.isEmpty()) return std::nullopt;
    // Each load also creates the folder, through prepared.
    const auto path = filePath(fileName, prepared(folder));
    if (!path) {
        Log::write(QStringLiteral("[Kestrova] Refusing to load suspicious image file name %1").arg(fileName));
        return std::nullopt;
    }
    // A missing file gives nothing without a log line; only files that are refused or fail to
    // decode are logged, in decode.
    if (!QFileInfo::exists(*path)) return std::nullopt;
    // Every file here is a PNG written by saveImage.
    QImageReader reader(*path, "png");
    return decode(reader, fileName);
}

std::optional<QImage> loadThumbnail(const QString& fileName)
{
    return loadThumbnail(fileName, defaultDirectoryPath());
}

std::optional<QImage> loadThumbnail(const QString& fileName, const QString& folder)
{
    if (fileName.isEmpty()) return std::nullopt;
    // If the given name fails to load, its full-size name is tried, e.g. "A-thumb.png" falls back
    // to "A.png".
    if (auto image = loadImage(fileName, folder)) return image;
    const QString fullName = fullSizeName(fileName);
    // A name without "-thumb" maps to itself, so the same file is not loaded twice.
    if (fullName == fileName) return std::nullopt;
    return loadImage(fullName, folder);
}

std::optional<QImage> readImage(const QByteArray& data, const QString& label, const QByteArray& format,
                                std::stop_token stop)
{
    QByteArray bytes = data;
    // The token goes to the buffer as well as to decode, which checks it before and after reading.
    StoppableBuffer buffer(&bytes, stop);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return decode(reader, label, stop);
}

std::optional<QSize> thumbnailSize(qint64 width, qint64 height)
{
    if (width < 1 || height < 1) return std::nullopt;
    // Example: 4000x3000 gives a scale of 0.15 and a 600x450 thumbnail; for 600x400 the scale is
    // 1, so there is no thumbnail.
    const double scale = double(thumbnailMaxSide) / double(std::max(width, height));
    if (scale >= 1) return std::nullopt;
    // std::round takes halves away from zero.
    const auto side = [scale](qint64 length) { return int(std::max(1.0, std::round(double(length) * scale))); };
    return QSize(side(width), side(height));
}

QString fullSizeName(const QString& thumbName)
{
    static const QString suffix = QStringLiteral("-thumb");
    const qsizetype dot = thumbName.lastIndexOf(u'.');
    // A dot at index 0, as in ".png", is not taken as an extension.
    const QString stem = dot > 0 ? thumbName.left(dot) : thumbName;
    if (!stem.endsWith(suffix)) return thumbName;
    const QString extension = dot > 0 ? thumbName.mid(dot) : QString();
    // Example: "A-thumb.png" splits into "A-thumb" and ".png" and gives "A.png"; "A.png" has no
    // suffix and comes back unchanged.
    return stem.chopped(suffix.size()) + extension;
}

} // namespace ImageStorage
