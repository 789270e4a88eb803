// The image folder swept against the rows that name its files, on a real
// SQLite file and a real folder.
#include "Core/Store/ImageSweep.h"
#include "Core/Store/ImageStorage.h"
#include "HistoryStoreFixture.h"

#include <QTest>
#include <sys/stat.h>

namespace {

timespec changedAt(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_ctim;
}

bool notBefore(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

class ImageSweepTest : public HistoryStoreFixture {
  protected:
    QString path(const QString& name) const { return imagesDir() + u'/' + name; }
    int sweep(const timespec& before) { return ImageSweep::sweep(db->filePath(), imagesDir(), before); }
    static timespec now()
    {
        timespec time{};
        ::clock_gettime(CLOCK_REALTIME, &time);
        return time;
    }
    // A file written after `since` by the file system's own (coarser) clock.
    void writeFileAfter(const QString& name, const timespec& since)
    {
        writeImageFile(name);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            ::chmod(QFile::encodeName(path(name)).constData(), 0600); // stamps it anew
            return notBefore(changedAt(path(name)), since);
        }));
    }
    static QString orphan(const QString& suffix) { return UuidText::format(QUuid::createUuid()) + suffix; }
};

// What a clear killed between its rows and its files leaves: files no row
// names go; the files of history rows and pinboard copies stay, and so does
// a thumbnail whose full-size file a row names (and the other way round).
// A row whose file is missing stays as it is.
TEST_F(ImageSweepTest, FilesNoRowNamesGoAndNamedOnesStay)
{
    const Pinboard board = pinboardRow(QStringLiteral("Work"), 1);
    const ClipboardItem history = image(t0 + 1);
    ClipboardItem pinned = image(t0 + 2);
    pinned.pinboardID = board.id;
    const ClipboardItem oneFile = image(t0 + 3, 10, false);
    const QString oneFileThumb = ImageStorage::fullSizeName(*oneFile.imageFileName).chopped(4) + "-thumb.png";
    writeImageFile(oneFileThumb);
    ClipboardItem thumbOnly = image(t0 + 4);
    thumbOnly.imageFileName.reset();
    ClipboardItem missing = image(t0 + 5);
    QFile::remove(path(*missing.imageFileName));
    QFile::remove(path(*missing.thumbFileName));
    seed({history, pinned, oneFile, thumbOnly, missing});
    const QStringList orphans = {orphan(".png"), orphan("-thumb.png"), orphan(".png.a1B2c3")};
    for (const QString& name : orphans)
        writeImageFile(name);
    QDir(imagesDir()).mkdir(QStringLiteral("folder"));

    LogCapture log;
    EXPECT_EQ(sweep(now()), orphans.size());
    for (const QString& name : orphans)
        EXPECT_FALSE(QFile::exists(path(name))) << name.toStdString();
    for (const ClipboardItem& item : {history, pinned, oneFile})
        EXPECT_TRUE(imageFileExists(item.imageFileName) && imageFileExists(item.thumbFileName));
    EXPECT_TRUE(QFile::exists(path(oneFileThumb)));
    EXPECT_TRUE(QFile::exists(path(ImageStorage::fullSizeName(*thumbOnly.thumbFileName))));
    EXPECT_TRUE(QDir(path(QStringLiteral("folder"))).exists());
    EXPECT_EQ(storedItemIDs().size(), 5);
    EXPECT_EQ(log.lines(), QStringList{"[Kestrova] Removed 3 image files that no item names"});
}

// A capture writes its files before its row: a file stamped after the
// launch is left alone, whether or not a row names it yet.
TEST_F(ImageSweepTest, FilesStampedSinceTheLaunchStay)
{
    const QString old = orphan(".png");
    writeImageFile(old);
    const timespec launch = now();
    const QString captured = orphan(".png");
    writeFileAfter(captured, launch);
    EXPECT_EQ(sweep(launch), 1);
    EXPECT_FALSE(QFile::exists(path(old)));
    EXPECT_TRUE(QFile::exists(path(captured)));
}

// Rows that cannot be read leave every file where it is.
TEST_F(ImageSweepTest, NothingGoesWhenTheRowsCannotBeRead)
{
    const QString file = orphan(".png");
    writeImageFile(file);
    db.reset();
    QFile database(QString::fromStdString((dbDir() / Database::fileName).string()));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly | QIODevice::Truncate));
    database.write(QByteArray(4096, 'x'));
    database.close();
    LogCapture log;
    EXPECT_EQ(ImageSweep::sweep(dbDir() / Database::fileName, imagesDir(), now()), 0);
    EXPECT_TRUE(QFile::exists(path(file)));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("[Kestrova] Could not sweep the image folder: ")));
}

// The store sweeps once after launch, off the main thread: an earlier
// session's leftover goes, this session's capture stays.
TEST_F(ImageSweepTest, TheStoreSweepsWhatIsOlderThanItself)
{
    const QString leftover = orphan(".png");
    writeImageFile(leftover);
    // The store counts files from two seconds before it opened as its own.
    timespec ready = changedAt(path(leftover));
    ready.tv_sec += 3;
    ASSERT_TRUE(QTest::qWaitFor([&] { return notBefore(now(), ready); }, 10'000));
    HistoryStore& s = open();
    const ClipboardItem captured = image(t0 + 1);
    s.addCapturedItem(captured);
    const QString unwritten = orphan(".png"); // a capture's file before its row
    writeImageFile(unwritten);
    s.sweepImages();
    s.waitForImageSweep();
    EXPECT_FALSE(QFile::exists(path(leftover)));
    EXPECT_TRUE(imageFileExists(captured.imageFileName) && imageFileExists(captured.thumbFileName));
    EXPECT_TRUE(QFile::exists(path(unwritten)));
}

} // namespace
