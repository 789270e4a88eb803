/*
 * Exercises ImageStorage, which saves the largest of an item's bitmaps as a PNG named after its id
 * in a private folder, adds a thumbnail whose longer side is 600 when the image is bigger, and
 * reads files back only by plain names and under decoded-size bounds. A fixture gives each test a
 * not-yet-made Images folder inside a fresh temporary directory. Helpers build one-colour images,
 * write raw bytes, read a file's header size or permission bits, and forge PNG headers. Saved
 * results are checked against the files on disk, and each refusal against its log line.
 */
#include "Core/Store/ImageStorage.h"
#include "Core/Models/UuidText.h"
#include "support/FlatPng.h"
#include "support/ImageBytes.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// One colour throughout, so any single pixel read back shows which representation was stored.
QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // A failed ASSERT here returns only from this helper, so the calling test goes on and fails at
    // a later check.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

QSize sizeOfFile(const QString& path)
{
    // QImageReader takes the size from the header without decoding pixels, and an unreadable file
    // gives an invalid QSize.
    return QImageReader(path).size();
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // Masking with 07777 keeps the permission bits plus setuid, setgid and sticky and drops the
    // file-type bits, so results compare directly with 0700 and 0600.
    return info.st_mode & 07777;
}

// A valid PNG whose header claims the given size: the decoder must refuse it
// from the header alone.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // A real one-pixel PNG supplies a valid signature and IHDR chunk to overwrite.
    QByteArray data = TestImages::png(filled(1, 1, Qt::black));
    // Signature (8), IHDR length (4) and type (4), then width and height.
    qToBigEndian(width, data.data() + 16);
    qToBigEndian(height, data.data() + 20);
    // IHDR's CRC covers its type and data, so it is recomputed after the size is patched;
    // otherwise a reader could reject the chunk for its checksum before ever judging the claimed
    // size.
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) { // chunk type and its 13 data bytes
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The CRC sits right after the 13 data bytes, at 8 + 4 + 4 + 13 = 29.
    qToBigEndian(crc ^ 0xFFFFFFFFu, data.data() + 29);
    return data;
}

class ImageStorageTest : public ::testing::Test {
  protected:
    QTemporaryDir temp;
    // Only a path: the storage calls make the folder themselves, which lets tests check that it is
    // created with mode 0700.
    QString folder = temp.filePath(QStringLiteral("Images"));
    QString path(const QString& name) const { return folder + u'/' + name; }
};

TEST(ImageStorageThumbnail, SizeTable)
{
    struct Case {
        qint64 width, height;
        std::optional<QSize> expected;
    };
    // When both sides are at most 600 there is no thumbnail; otherwise the longer side becomes 600
    // and the other scales, rounded to nearest and at least 1, so 1001x5 gives 5 * 600 / 1001 =
    // 2.997, hence 3.
    const Case cases[] = {
        {600, 400, std::nullopt},      {600, 600, std::nullopt},      {1, 1, std::nullopt},
        {601, 10, QSize(600, 10)},     {1200, 601, QSize(600, 301)}, // 300.5 rounds up
        {6000, 2, QSize(600, 1)},      {2, 6000, QSize(1, 600)},     // 0.2 gives 0, raised to 1
        {1800, 1200, QSize(600, 400)}, {1000, 999, QSize(600, 599)}, // 599.4 rounds down
        {1001, 5, QSize(600, 3)},      {6000, 4000, QSize(600, 400)}, {0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(ImageStorage::thumbnailSize(c.width, c.height), c.expected);
    }
}

TEST_F(ImageStorageTest, SmallImageIsOneFileNamedAfterTheIdInAPrivateFolder)
{
    const QUuid id = QUuid::createUuid();
    const auto saved = ImageStorage::saveImage({filled(600, 400, Qt::red)}, id, folder);
    ASSERT_TRUE(saved.has_value());
    const QString name = UuidText::format(id) + QStringLiteral(".png");
    EXPECT_EQ(saved->imageFileName, name);
    EXPECT_EQ(saved->thumbFileName, name);
    EXPECT_EQ(saved->pixelSize, (PixelSize{600, 400}));
    EXPECT_EQ(saved->byteCount, QFileInfo(path(name)).size());
    // Only the final file remains: nothing used while writing, and no thumbnail for an image this
    // small, is left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name}) << "no temporary file or thumbnail left";
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(path(name)), 0600u);
    const auto loaded = ImageStorage::loadImage(name, folder);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->size(), QSize(600, 400));
    EXPECT_EQ(loaded->pixelColor(10, 10), QColor(Qt::red));
}

TEST_F(ImageStorageTest, LargeImageGetsAThumbnailFile)
{
    const QUuid id = QUuid::createUuid();
    const auto saved = ImageStorage::saveImage({filled(1200, 601, Qt::blue)}, id, folder);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->imageFileName, UuidText::format(id) + QStringLiteral(".png"));
    EXPECT_EQ(saved->thumbFileName, UuidText::format(id) + QStringLiteral("-thumb.png"));
    EXPECT_EQ(saved->pixelSize, (PixelSize{1200, 601}));
    EXPECT_EQ(sizeOfFile(path(saved->imageFileName)), QSize(1200, 601));
    // At 1200x601 the image is over 600 wide, so the thumbnail is the table's 600x301 while the
    // stored image keeps its full size.
    EXPECT_EQ(sizeOfFile(path(saved->thumbFileName)), QSize(600, 301));
    EXPECT_EQ(saved->byteCount, QFileInfo(path(saved->imageFileName)).size());
}

TEST_F(ImageStorageTest, LargestRepresentationIsStoredAndTheEarlierWinsOnEqualAreas)
{
    // The null image is skipped and the areas are 5000, 20000, 20000 and 15000; 200x100 comes
    // before 100x200, so blue is stored.
    const QList<QImage> representations{QImage(), filled(100, 50, Qt::red), filled(200, 100, Qt::blue),
                                        filled(100, 200, Qt::green), filled(150, 100, Qt::yellow)};
    const auto saved = ImageStorage::saveImage(representations, QUuid::createUuid(), folder);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->pixelSize, (PixelSize{200, 100}));
    const auto loaded = ImageStorage::loadImage(saved->imageFileName, folder);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ImageStorageTest, NoUsableRepresentationWritesNothing)
{
    const QUuid id = QUuid::createUuid();
    LogCapture log;
    // Null images alone give nullopt and a single log line naming the id.
    EXPECT_EQ(ImageStorage::saveImage({QImage(), QImage()}, id, folder), std::nullopt);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[Kestrova] No bitmap representation available for image ") +
                                       UuidText::format(id)});
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(ImageStorageTest, FailedThumbnailWriteKeepsTheFullSizeName)
{
    const QUuid id = QUuid::createUuid();
    const QString thumbName = UuidText::format(id) + QStringLiteral("-thumb.png");
    // A folder in the thumbnail's place makes its write fail.
    ASSERT_TRUE(QDir().mkpath(path(thumbName)));
    LogCapture log;
    const auto saved = ImageStorage::saveImage({filled(1300, 700, Qt::red)}, id, folder);
    ASSERT_TRUE(saved.has_value());
    // With the thumbnail write failed, the item points its thumbnail at the full-size file that
    // was written, and one log line says why.
    EXPECT_EQ(saved->thumbFileName, saved->imageFileName);
    EXPECT_TRUE(QFileInfo(path(saved->imageFileName)).isFile());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("[Kestrova] Could not write thumbnail %1: ").arg(thumbName)))
        << log.lines()[0].toStdString();
}

TEST_F(ImageStorageTest, FailedFullSizeWriteGivesNothing)
{
    const QUuid id = QUuid::createUuid();
    const QString name = UuidText::format(id) + QStringLiteral(".png");
    // A folder in the full-size file's place makes the first write fail.
    ASSERT_TRUE(QDir().mkpath(path(name)));
    LogCapture log;
    EXPECT_EQ(ImageStorage::saveImage({filled(1300, 700, Qt::red)}, id, folder), std::nullopt);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("[Kestrova] Could not write image %1: ").arg(name)));
    // With the full-size write failed, no thumbnail is left behind either.
    EXPECT_FALSE(QFile::exists(path(UuidText::format(id) + QStringLiteral("-thumb.png"))));
}

TEST(ImageStorageDirectory, LivesInXdgDataHomeWithMode0700AndLogsWhenItCannotBeMade)
{
    QTemporaryDir dataHome;
    ScopedEnvironment environment("XDG_DATA_HOME", dataHome.path());
    const QString expected = dataHome.filePath(QStringLiteral("Kestrova/Images"));
    // The path is XDG_DATA_HOME plus Kestrova/Images, and both levels it creates get mode 0700.
    EXPECT_EQ(ImageStorage::directory(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(modeOf(expected), 0700u);
    EXPECT_EQ(modeOf(dataHome.filePath(QStringLiteral("Kestrova"))), 0700u);

    // A file where a parent folder should be.
    writeFile(dataHome.filePath(QStringLiteral("file")), "x");
    // XDG_DATA_HOME now points at a regular file, so no folder can be created beneath it.
    environment.set(dataHome.filePath(QStringLiteral("file")));
    LogCapture log;
    const QString blocked = dataHome.filePath(QStringLiteral("file/Kestrova/Images"));
    // Even when creation fails, directory() still returns the path it tried and logs one line.
    EXPECT_EQ(ImageStorage::directory(), blocked);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(
        log.lines()[0].startsWith(QStringLiteral("[Kestrova] Could not create image directory at %1: ").arg(blocked)))
        << log.lines()[0].toStdString();
}

TEST_F(ImageStorageTest, ThumbnailFallsBackToTheFullSizeFile)
{
    const QUuid id = QUuid::createUuid();
    const QString full = UuidText::format(id) + QStringLiteral(".png");
    const QString thumb = UuidText::format(id) + QStringLiteral("-thumb.png");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(path(full), TestImages::png(filled(40, 30, Qt::green)));

    // No thumbnail file exists yet, so loading the thumbnail name falls back to the 40x30
    // full-size file.
    const auto fallback = ImageStorage::loadThumbnail(thumb, folder);
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(fallback->size(), QSize(40, 30));

    writeFile(path(thumb), TestImages::png(filled(4, 3, Qt::green)));
    // Once the thumbnail exists, it is read instead of the fallback.
    EXPECT_EQ(ImageStorage::loadThumbnail(thumb, folder)->size(), QSize(4, 3));

    EXPECT_EQ(ImageStorage::loadThumbnail(QStringLiteral("MISSING.png"), folder), std::nullopt);
    EXPECT_EQ(ImageStorage::loadThumbnail(QString(), folder), std::nullopt);
    EXPECT_EQ(ImageStorage::loadImage(QString(), folder), std::nullopt);
    // fullSizeName drops a -thumb suffix before the extension or at the end, and leaves other
    // names as they are.
    EXPECT_EQ(ImageStorage::fullSizeName(QStringLiteral("X-thumb.png")), QStringLiteral("X.png"));
    EXPECT_EQ(ImageStorage::fullSizeName(QStringLiteral("X-thumb")), QStringLiteral("X"));
    EXPECT_EQ(ImageStorage::fullSizeName(QStringLiteral("X.png")), QStringLiteral("X.png"));
}

TEST_F(ImageStorageTest, NamesFromTheDatabaseAreJoinedOnlyWhenPlain)
{
    writeFile(temp.filePath(QStringLiteral("secret.png")), TestImages::png(filled(2, 2, Qt::red)));
    for (const QString& name : {QStringLiteral("../secret.png"), QStringLiteral("a/b.png"), QStringLiteral("."),
                                QStringLiteral(".."), QStringLiteral("/etc/passwd")}) {
        SCOPED_TRACE(name.toStdString());
        // Names with a separator, the . and .. entries, and absolute paths are refused, so a
        // database row cannot reach outside the folder.
        EXPECT_FALSE(ImageStorage::isPlainFileName(name));
        EXPECT_EQ(ImageStorage::filePath(name, folder), std::nullopt);
        LogCapture log;
        EXPECT_EQ(ImageStorage::loadImage(name, folder), std::nullopt);
        EXPECT_EQ(ImageStorage::loadThumbnail(name, folder), std::nullopt);
        // loadImage and loadThumbnail each refuse and each logs its own line, so the same line
        // appears twice.
        EXPECT_EQ(log.lines().count(QStringLiteral("[Kestrova] Refusing to load suspicious image file name ") + name),
                  2);
    }
    // Leading dots alone are allowed: ..A.png is a plain name inside the folder.
    EXPECT_EQ(ImageStorage::filePath(QStringLiteral("..A.png"), folder), folder + QStringLiteral("/..A.png"));
    EXPECT_EQ(ImageStorage::filePath(QString(), folder), std::nullopt);
}

TEST_F(ImageStorageTest, CorruptTruncatedOrEnormousFilesAreRefusedWithALogLine)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray good = TestImages::png(filled(300, 200, Qt::red));
    // Bad bytes, half a file, and headers claiming 20000x20000 or 1000000x200 pixels: each must be
    // refused.
    const std::pair<QString, QByteArray> files[] = {
        {QStringLiteral("corrupt.png"), QByteArray("\x89PNG\r\n\x1a\n") + "this is not an image at all"},
        {QStringLiteral("truncated.png"), good.left(good.size() / 2)},
        {QStringLiteral("enormous.png"), pngClaiming(20000, 20000)},
        {QStringLiteral("wide.png"), pngClaiming(1000000, 200)},
    };
    for (const auto& [name, data] : files) {
        SCOPED_TRACE(name.toStdString());
        writeFile(path(name), data);
        LogCapture log;
        EXPECT_EQ(ImageStorage::loadImage(name, folder), std::nullopt);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("[Kestrova] ")));
        EXPECT_TRUE(log.lines()[0].contains(name));
        // A refused file is only read, never removed or rewritten.
        EXPECT_EQ(QFile(path(name)).size(), data.size()) << "the file is left as it was";
    }
    LogCapture log;
    // readImage takes bytes and a label, here clipboard, which names the source in its log line.
    EXPECT_EQ(ImageStorage::readImage(pngClaiming(20000, 20000), QStringLiteral("clipboard")), std::nullopt);
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("[Kestrova] Refusing image clipboard: 20000x20000 pixels is over the limit")});
    EXPECT_EQ(ImageStorage::readImage(good, QStringLiteral("clipboard"))->size(), QSize(300, 200));
}

// A PNG of a few hundred kilobytes can unpack to gigabytes: the bytes it
// takes decoded are judged from its header, and no other format is parsed
// in its place.
TEST_F(ImageStorageTest, ImagesAreBoundByDecodedBytesAndReadOnlyByTheirOwnDecoder)
{
    LogCapture log;
    // 36 megapixels, inside the pixel limit; at 16 bits a channel 288 MB.
    EXPECT_EQ(ImageStorage::readImage(TestImages::flatPng(6000, 6000), QStringLiteral("clipboard")), std::nullopt);
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("[Kestrova] Refusing image clipboard: 6000x6000 pixels is over the limit")});
    // 3000x3000 at the same depth is a quarter of that, 72 MB, and is read.
    const std::optional<QImage> within = ImageStorage::readImage(TestImages::flatPng(3000, 3000), QStringLiteral("x"));
    ASSERT_TRUE(within);
    EXPECT_EQ(within->size(), QSize(3000, 3000));
    const std::optional<QImage> eightBit =
        ImageStorage::readImage(TestImages::flatPng(6000, 6000, 8), QStringLiteral("x"), "png");
    ASSERT_TRUE(eightBit) << "the same size at 8 bits a channel is within the bound";

    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\"><rect width=\"30\" "
                           "height=\"20\"/></svg>";
    // With the format named as png, SVG text is not parsed by another decoder, and a real PNG is
    // refused when gif is named.
    EXPECT_EQ(ImageStorage::readImage(svg, QStringLiteral("clipboard"), "png"), std::nullopt);
    EXPECT_EQ(ImageStorage::readImage(TestImages::png(filled(3, 2, Qt::red)), QStringLiteral("clipboard"), "gif"),
              std::nullopt);
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(path(QStringLiteral("drawing.png")), svg);
    // A .png name does not make SVG content loadable either.
    EXPECT_EQ(ImageStorage::loadImage(QStringLiteral("drawing.png"), folder), std::nullopt);
}

ClipboardItem imageItem(std::optional<QString> image, std::optional<QString> thumb)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::image;
    item.imageFileName = std::move(image);
    item.thumbFileName = std::move(thumb);
    return item;
}

TEST_F(ImageStorageTest, DeleteFilesRemovesEachNamedFileOnceAndRefusesTraversal)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"a.png", "a-thumb.png", "b.png", "kept.png"})
        writeFile(path(name), "x");
    writeFile(temp.filePath(QStringLiteral("outside.png")), "x");
    // A name two items share, which cannot be removed: one attempt means one log line.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("shared.png/inner"))));

    const QList<ClipboardItem> items{
        imageItem(QStringLiteral("a.png"), QStringLiteral("a-thumb.png")),
        imageItem(QStringLiteral("b.png"), QStringLiteral("b.png")),
        imageItem(QStringLiteral("shared.png"), QStringLiteral("shared.png")),
        imageItem(QStringLiteral("shared.png"), QString()),
        imageItem(QStringLiteral("../outside.png"), QStringLiteral("a/b.png")),
        imageItem(QStringLiteral("."), std::nullopt),
        imageItem(QStringLiteral("missing.png"), std::nullopt),
        imageItem(std::nullopt, std::nullopt),
    };
    LogCapture log;
    // Each distinct plain name is removed once: shared.png appears three times but is tried once,
    // as the single failure line shows. A missing file logs nothing, and absent or empty names are
    // skipped.
    ImageStorage::deleteFiles(items, folder);

    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"kept.png", "shared.png"}));
    // The traversal name is refused, so the file outside the folder survives.
    EXPECT_TRUE(QFile::exists(temp.filePath(QStringLiteral("outside.png"))));
    QStringList lines = log.lines();
    // Sorting makes the check independent of the order in which items and names are visited.
    lines.sort();
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("[Kestrova] Could not delete image shared.png: ")));
    EXPECT_EQ(lines[1], QStringLiteral("[Kestrova] Refusing to delete suspicious image file name ."));
    EXPECT_EQ(lines[2], QStringLiteral("[Kestrova] Refusing to delete suspicious image file name ../outside.png"));
    EXPECT_EQ(lines[3], QStringLiteral("[Kestrova] Refusing to delete suspicious image file name a/b.png"));
}

TEST_F(ImageStorageTest, DeleteFilesWithoutNamesDoesNotTouchTheFolder)
{
    ImageStorage::deleteFiles({imageItem(std::nullopt, QString())}, folder);
    // With no name to delete, the folder is not even created.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace

TEST_F(ImageStorageTest, AStopRequestedEndsReadingAndSavingQuietlyWithNothingLeft)
{
    std::stop_source quit;
    quit.request_stop();
    LogCapture log;
    // A stop already requested ends both calls with an empty result. They write no file, hidden
    // temporaries included, and log nothing.
    EXPECT_FALSE(ImageStorage::readImage(TestImages::png(filled(1200, 601, Qt::blue)), QStringLiteral("copy"), "png",
                                         quit.get_token()));
    EXPECT_FALSE(ImageStorage::saveImage({filled(1200, 601, Qt::blue)}, QUuid::createUuid(), folder, quit.get_token()));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    // Without a stop the same work succeeds.
    EXPECT_TRUE(ImageStorage::readImage(TestImages::png(filled(1200, 601, Qt::blue)), QStringLiteral("copy")));
}
