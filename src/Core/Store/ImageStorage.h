#pragma once
#include "Core/Models/ClipboardItem.h"
#include "Core/Models/PixelSize.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUuid>
#include <optional>
#include <stop_token>

// The folder of captured images: each image item names a full-size PNG and a
// thumbnail no larger than 600 pixels on its longer side. No state of its own;
// safe to call from several threads at once (names come from unique ids and
// every write is atomic).
//
// Every operation comes in two forms: one on the images folder, and one on a
// folder the caller gives (tests, benchmarks), which it creates the same way. Each file name read from the
// database is joined to the folder only through filePath(), which refuses
// anything but a plain file name.
namespace ImageStorage {

struct SaveResult {
    QString imageFileName;
    QString thumbFileName; // equals imageFileName when no separate thumbnail was written
    PixelSize pixelSize;   // of the bitmap that was encoded
    qint64 byteCount = 0;  // of the full-size PNG data
    bool operator==(const SaveResult&) const = default;
};

inline constexpr int thumbnailMaxSide = 600;
// Images with more pixels than this, or that take more bytes decoded, are
// refused from their header before decoding: a file of a megabyte can unpack
// to gigabytes.
inline constexpr qint64 maxImagePixels = qint64(1) << 27;
inline constexpr qint64 maxImageBytes = qint64(256) << 20;

// $XDG_DATA_HOME/Kestrova/Images. Every call creates it (mode 0700, with any
// missing parents); a failure is logged and the path returned all the same.
QString directory();

// Not empty, no "/", not "." or "..".
bool isPlainFileName(const QString& fileName);
// The file's path in the folder, or nothing for a name that is not plain
// (the caller logs the refusal in its own words). The first form creates the
// images folder like directory(); the second only joins.
std::optional<QString> filePath(const QString& fileName);
std::optional<QString> filePath(const QString& fileName, const QString& folder);

// Writes the largest of the representations (by pixel area; the earlier one
// on equal areas) as "<ID>.png", and, when its longer side exceeds 600
// pixels, a thumbnail as "<ID>-thumb.png". Nothing when no usable full-size
// PNG could be written; a thumbnail that fails falls back to the full-size name.
// Once `stop` is requested the save ends after the step it is in (decoding
// the thumbnail, encoding one of the two PNGs) and nothing is left behind:
// no file of this image, no result.
std::optional<SaveResult> saveImage(const QList<QImage>& representations, const QUuid& id);
std::optional<SaveResult> saveImage(const QList<QImage>& representations, const QUuid& id, const QString& folder,
                                    std::stop_token stop = {});
// saveImage for an image that came as PNG data and decoded (within the
// limits, through readImage) to `decoded`: the data becomes "<ID>.png" as it
// is, with no second encoding; only the thumbnail is made from `decoded`.
std::optional<SaveResult> savePng(const QByteArray& png, const QImage& decoded, const QUuid& id, const QString& folder,
                                  std::stop_token stop = {});
// Removes the files of a save (each once).
void removeSaved(const SaveResult& saved, const QString& folder);

// Removes the distinct image and thumbnail files the items name, each once.
void deleteFiles(const QList<ClipboardItem>& items);
void deleteFiles(const QList<ClipboardItem>& items, const QString& folder);

// Nothing for an empty or unsafe name, a missing file, or a file that is
// corrupt or too large to decode (the last two logged).
std::optional<QImage> loadImage(const QString& fileName);
std::optional<QImage> loadImage(const QString& fileName, const QString& folder);
// loadImage of the name, else of the full-size name derived from it.
std::optional<QImage> loadThumbnail(const QString& fileName);
std::optional<QImage> loadThumbnail(const QString& fileName, const QString& folder);

// Decodes image data from elsewhere under the same limits, with the decoder
// of that Qt image format only (PasteboardType::imageFormat; our own files
// are PNG); label names the data in the log line. A stop request ends the
// decoding at its next block of data, with nothing and no log line.
std::optional<QImage> readImage(const QByteArray& data, const QString& label, const QByteArray& format = "png",
                                std::stop_token stop = {});

// The thumbnail size for an image of that pixel size, or nothing when the
// longer side is at most 600 pixels.
std::optional<QSize> thumbnailSize(qint64 width, qint64 height);
// "X-thumb.png" gives "X.png"; a name without "-thumb" gives itself.
QString fullSizeName(const QString& thumbName);

} // namespace ImageStorage
