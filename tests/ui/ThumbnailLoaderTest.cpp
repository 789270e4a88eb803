#include "UI/Shelf/Cards/ThumbnailLoader.h"
#include "Core/Models/UuidText.h"
#include "Core/Store/ImageStorage.h"
#include "UI/Shelf/Cards/CardView.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <map>

namespace {

ClipboardItem imageItem(std::optional<QString> thumbName, std::optional<QString> imageName = std::nullopt)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::image;
    item.thumbFileName = std::move(thumbName);
    item.imageFileName = std::move(imageName);
    return item;
}

QImage solid(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Runs the loader's loads, those waiting for their turn too, to their end
// and delivers their results.
void settle(QThreadPool& pool, const ThumbnailLoader& loader)
{
    for (int round = 0; round < 100; ++round) {
        pool.waitForDone();
        QCoreApplication::sendPostedEvents();
        if (loader.runningLoads() == 0) return;
    }
}

// Images written by the real image folder code into a temporary folder.
class ThumbnailLoaderTest : public ::testing::Test {
  protected:
    QTemporaryDir folder;
    QThreadPool pool;

    ClipboardItem saved(const QImage& image)
    {
        const QUuid id = QUuid::createUuid();
        const auto result = ImageStorage::saveImage({image}, id, folder.path());
        EXPECT_TRUE(result.has_value());
        ClipboardItem item = imageItem(result ? std::optional(result->thumbFileName) : std::nullopt,
                                       result ? std::optional(result->imageFileName) : std::nullopt);
        item.id = id;
        return item;
    }

    ThumbnailLoader::Decoder filesDecoder()
    {
        return [path = folder.path()](const QString& name) { return ImageStorage::loadThumbnail(name, path); };
    }
};

} // namespace

TEST_F(ThumbnailLoaderTest, LoadsOffTheMainThreadScaledToTheCard)
{
    std::atomic<int> decodesOnMainThread{0};
    QThread* main = QThread::currentThread();
    ThumbnailLoader loader(
        [&, path = folder.path()](const QString& name) {
            if (QThread::currentThread() == main) ++decodesOnMainThread;
            return ImageStorage::loadThumbnail(name, path);
        },
        ThumbnailLoader::defaultCacheBytes, &pool);
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);

    // Large images with a separate 600-pixel thumbnail file, and a small one
    // whose thumbnail name is the full image's.
    const ClipboardItem large = saved(solid({1600, 1600}, Qt::red));
    ASSERT_NE(large.thumbFileName, large.imageFileName);
    const ClipboardItem wide = saved(solid({1600, 400}, Qt::green));
    const ClipboardItem small = saved(solid({50, 40}, Qt::blue));
    ASSERT_EQ(small.thumbFileName, small.imageFileName);

    for (const ClipboardItem& item : {large, wide, small})
        EXPECT_TRUE(loader.thumbnail(item).isNull());
    EXPECT_TRUE(loader.thumbnail(large).isNull()) << "asked again while loading: still one load";
    EXPECT_EQ(loader.runningLoads(), 3);
    settle(pool, loader);
    ASSERT_EQ(ready.size(), 3);
    EXPECT_EQ(decodesOnMainThread, 0);

    // Scaled to cover the 200 x 186 image area and cut to it.
    const QImage largeThumb = loader.thumbnail(large);
    EXPECT_EQ(largeThumb.size(), CardView::imageBodySize);
    EXPECT_EQ(largeThumb.pixelColor(10, 10), QColor(Qt::red));
    // Never enlarged (the card scales up what is short): the 600 x 150
    // thumbnail is only cut to the width.
    EXPECT_EQ(loader.thumbnail(wide).size(), QSize(200, 150));
    EXPECT_EQ(loader.thumbnail(small).size(), QSize(50, 40));
    EXPECT_EQ(loader.runningLoads(), 0);

    // A pixel ratio of 2 needs twice the pixels: loaded again.
    loader.setDevicePixelRatio(2);
    EXPECT_TRUE(loader.thumbnail(large).isNull());
    settle(pool, loader);
    const QImage sharp = loader.thumbnail(large);
    EXPECT_EQ(sharp.size(), CardView::imageBodySize * 2);
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(CardView::imageBodySize));
}

TEST_F(ThumbnailLoaderTest, CacheKeepsTheRecentlyUsedWithinItsBound)
{
    const qint64 oneThumbnail = qint64(CardView::imageBodySize.width()) * CardView::imageBodySize.height() * 4;
    ThumbnailLoader loader(filesDecoder(), 3 * oneThumbnail, &pool);
    QList<ClipboardItem> items;
    for (int i = 0; i < 6; ++i)
        items.append(saved(solid({400, 400}, QColor(i * 40, 0, 0))));

    // One at a time: results are cached in the order their loads end.
    for (int i = 0; i < 3; ++i) {
        loader.thumbnail(items[i]);
        settle(pool, loader);
    }
    EXPECT_EQ(loader.cachedBytes(), 3 * oneThumbnail);
    // Touch the first: the second becomes the least recently used.
    EXPECT_FALSE(loader.thumbnail(items[0]).isNull());
    loader.thumbnail(items[3]);
    settle(pool, loader);
    EXPECT_TRUE(loader.isCached(items[0].id));
    EXPECT_FALSE(loader.isCached(items[1].id));
    EXPECT_TRUE(loader.isCached(items[2].id));
    EXPECT_TRUE(loader.isCached(items[3].id));

    for (const ClipboardItem& item : items)
        loader.thumbnail(item);
    settle(pool, loader);
    EXPECT_LE(loader.cachedBytes(), loader.cacheLimit());
    EXPECT_TRUE(loader.isCached(items[5].id));
}

TEST_F(ThumbnailLoaderTest, ResultForACardThatNowShowsAnotherItemIsDropped)
{
    QSemaphore gate;
    QMutex mutex;
    QStringList decodedNames;
    ThumbnailLoader loader(
        [&, decode = filesDecoder()](const QString& name) {
            gate.acquire();
            QMutexLocker lock(&mutex);
            decodedNames << name;
            return decode(name);
        },
        ThumbnailLoader::defaultCacheBytes, &pool);
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    QList<ClipboardItem> items;
    for (int i = 0; i < ThumbnailLoader::maxConcurrentLoads + 1; ++i)
        items << saved(solid({300, 300}, QColor(0, 40 * i, 0)));
    const ClipboardItem& first = items[0];
    const ClipboardItem& second = items[1];
    const ClipboardItem& waiting = items.last();

    // The last request waits for a thread; the first two are decoding.
    for (const ClipboardItem& item : items)
        loader.thumbnail(item);
    // The rail's rows now show other items; the second comes back into view
    // before its load ends.
    loader.dropPendingRequests();
    loader.thumbnail(second);
    gate.release(int(items.size()));
    settle(pool, loader);

    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.first().first().value<QUuid>(), second.id);
    EXPECT_FALSE(loader.isCached(first.id));
    EXPECT_TRUE(loader.isCached(second.id));
    EXPECT_FALSE(decodedNames.contains(*waiting.thumbFileName)) << "a waiting load is dropped before it decodes";
    EXPECT_EQ(decodedNames.size(), ThumbnailLoader::maxConcurrentLoads);
    // Asked for again later, the first loads anew.
    loader.thumbnail(first);
    settle(pool, loader);
    EXPECT_TRUE(loader.isCached(first.id));
}

TEST_F(ThumbnailLoaderTest, NewestRequestsLoadFirst)
{
    // Each load waits at its own gate; `entered` tells which loads began.
    QMutex mutex;
    QStringList entered;
    std::map<QString, std::unique_ptr<QSemaphore>> gates;
    QList<ClipboardItem> items;
    for (int i = 0; i < ThumbnailLoader::maxConcurrentLoads + 2; ++i) {
        items << saved(solid({100, 100}, QColor(40 * i, 0, 0)));
        gates[*items.last().thumbFileName] = std::make_unique<QSemaphore>();
    }
    // A failed check must not leave loads blocked, nor running on after the
    // locals they use are gone.
    const auto openGates = qScopeGuard([this, &gates] {
        for (auto& gate : gates)
            gate.second->release(1000);
        pool.waitForDone();
    });
    ThumbnailLoader loader(
        [&, decode = filesDecoder()](const QString& name) {
            {
                QMutexLocker lock(&mutex);
                entered << name;
            }
            gates.at(name)->acquire();
            return decode(name);
        },
        ThumbnailLoader::defaultCacheBytes, &pool);
    const auto hasEntered = [&](const ClipboardItem& item) {
        QMutexLocker lock(&mutex);
        return entered.contains(*item.thumbFileName);
    };
    const auto finishLoad = [&](const ClipboardItem& item) {
        gates.at(*item.thumbFileName)->release();
        return QTest::qWaitFor([&] {
            pool.waitForDone(10);
            QCoreApplication::sendPostedEvents();
            return loader.isCached(item.id);
        });
    };

    for (const ClipboardItem& item : items)
        loader.thumbnail(item);
    const int running = ThumbnailLoader::maxConcurrentLoads;
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEntered(items[running - 1]); }));
    EXPECT_FALSE(hasEntered(items[running]));
    EXPECT_FALSE(hasEntered(items[running + 1]));

    // A thread comes free: the newest request goes first.
    ASSERT_TRUE(finishLoad(items[0]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEntered(items[running + 1]); }));
    EXPECT_FALSE(hasEntered(items[running]));
    ASSERT_TRUE(finishLoad(items[running + 1]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEntered(items[running]); }));
    for (int i = 1; i <= running; ++i)
        EXPECT_TRUE(finishLoad(items[i]));
    EXPECT_EQ(loader.runningLoads(), 0);
}

TEST_F(ThumbnailLoaderTest, BadFilesLeaveThePlaceholderAndOneLogLine)
{
    QFile corrupt(folder.filePath(QStringLiteral("corrupt.png")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("\x89PNG\r\n\x1a\nnot really");
    corrupt.close();

    std::atomic<int> decodes{0};
    ThumbnailLoader loader(
        [&, decode = filesDecoder()](const QString& name) {
            ++decodes;
            return decode(name);
        },
        ThumbnailLoader::defaultCacheBytes, &pool);
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    struct Case {
        ClipboardItem item;
        QString name;
        const char* what;
    };
    const Case cases[] = {
        {imageItem(QStringLiteral("missing-thumb.png")), QStringLiteral("missing-thumb.png"), "missing files"},
        {imageItem(std::nullopt, QStringLiteral("../../etc/passwd")), QStringLiteral("../../etc/passwd"),
         "a name the image folder refuses"},
        {imageItem(QStringLiteral("corrupt.png")), QStringLiteral("corrupt.png"), "a corrupt file"},
        {imageItem(QStringLiteral("")), QString(), "an empty name"},
    };
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_TRUE(loader.thumbnail(c.item).isNull()) << c.what;
    settle(pool, loader);
    EXPECT_EQ(ready.size(), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(log.lines().count(QStringLiteral("Kestrova: could not load thumbnail ") + c.name +
                                    QStringLiteral(" for item ") + UuidText::format(c.item.id)),
                  1)
            << c.what;
        // Not tried again while the cards stay...
        EXPECT_TRUE(loader.thumbnail(c.item).isNull());
    }
    EXPECT_EQ(loader.runningLoads(), 0);
    EXPECT_EQ(decodes, 4);
    // ...but once they come on screen anew.
    loader.dropPendingRequests();
    loader.thumbnail(cases[0].item);
    settle(pool, loader);
    EXPECT_EQ(decodes, 5);

    // Items that are not images, or name no file, never load.
    ClipboardItem text;
    text.kind = ItemKind::text;
    text.imageFileName = QStringLiteral("x.png");
    EXPECT_TRUE(loader.thumbnail(text).isNull());
    EXPECT_TRUE(loader.thumbnail(imageItem(std::nullopt)).isNull());
    EXPECT_EQ(loader.runningLoads(), 0);
}

TEST_F(ThumbnailLoaderTest, LoaderMayGoAwayWhileLoading)
{
    // Whether the load is still decoding or its result already waits in the
    // event queue, the gone loader is never touched (the sanitizer build
    // would report it).
    QSemaphore gate;
    std::atomic<int> decoded{0};
    const ClipboardItem item = saved(solid({300, 300}, Qt::green));
    const auto decoder = [&, decode = filesDecoder()](const QString& name) {
        gate.acquire();
        auto image = decode(name);
        decoded += image.has_value();
        return image;
    };
    {
        ThumbnailLoader loader(decoder, ThumbnailLoader::defaultCacheBytes, &pool);
        loader.thumbnail(item);
        EXPECT_EQ(loader.runningLoads(), 1);
    }
    gate.release();
    pool.waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(decoded, 1);

    auto loader = std::make_unique<ThumbnailLoader>(decoder, ThumbnailLoader::defaultCacheBytes, &pool);
    QSignalSpy ready(loader.get(), &ThumbnailLoader::thumbnailReady);
    loader->thumbnail(item);
    gate.release();
    pool.waitForDone();
    EXPECT_EQ(decoded, 2);
    loader.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ready.size(), 0);
}
