// Painting the shelf's cards: one screen of the rail must paint well inside a
// frame while scrolling, and scrolling through a thousand image cards must
// keep the thumbnails' memory bounded, with no image decoded on the main
// thread.
#include "CardViewBench.h"

#include "ProcessMemory.h"

#include "BenchImages.h"
#include "Core/Store/ImageStorage.h"
#include "UI/Shelf/Cards/CardFileIconCache.h"
#include "UI/Shelf/Cards/CardView.h"
#include "UI/Shelf/Cards/ThumbnailLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr double now = 1'700'000'000;
// A 1920-pixel screen shows nine cards and part of a tenth: 200 points wide,
// 12 apart, after the rail's 16-point inset.
constexpr int railWidth = 1920;
constexpr int railHeight = 260;
constexpr int cardsPerScreen = 10;

QRectF cardCell(int slot)
{
    return {16.0 + slot * 212.0, 10.0, 200.0, 240.0};
}

ClipboardItem makeItem(ItemKind kind, int n)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.createdAt = now - 60.0 * n;
    item.sourceAppBundleID = QStringLiteral("org.example.App%1").arg(n % 3);
    item.sourceAppName = QStringLiteral("App");
    return item;
}

// One screen of every kind: short and long texts, a 4 MiB text, an image
// with its thumbnail, links, files and colours.
QList<ClipboardItem> mixedScreen()
{
    QList<ClipboardItem> items;
    ClipboardItem text = makeItem(ItemKind::text, 0);
    text.plainText = QStringLiteral("A short note to paste again later.");
    text.charCount = text.plainText->size();
    items << text;
    ClipboardItem code = makeItem(ItemKind::richText, 1);
    QString lines;
    for (int i = 0; i < 40; ++i)
        lines += QStringLiteral("    const auto value%1 = compute(input, %1); // line of code\n").arg(i);
    code.plainText = lines;
    code.charCount = lines.size();
    items << code;
    ClipboardItem huge = makeItem(ItemKind::text, 2);
    huge.plainText = QStringLiteral("lorem ipsum dolor sit amet ").repeated(4 * 1024 * 1024 / 27);
    // Stored with every captured text, so the footer never counts 4 MiB.
    huge.charCount = huge.plainText->size();
    items << huge;
    ClipboardItem image = makeItem(ItemKind::image, 3);
    image.pixelSize = PixelSize{1920, 1080};
    image.imageFileName = QStringLiteral("bench.png");
    items << image;
    ClipboardItem link = makeItem(ItemKind::link, 4);
    link.urlString = QStringLiteral("https://www.example.org/articles/2024/some-long-path?query=value&more=1");
    items << link;
    ClipboardItem file = makeItem(ItemKind::file, 5);
    file.fileURLPaths = {QStringLiteral("/home/user/Documents/report.pdf")};
    file.byteCount = 1'200'000;
    items << file;
    ClipboardItem files = makeItem(ItemKind::file, 6);
    files.fileURLPaths = {QStringLiteral("/home/user/a.png"), QStringLiteral("/home/user/b.txt"),
                          QStringLiteral("/home/user/c.odt")};
    items << files;
    for (const char* hex : {"#3B2E8C", "#FFCC00"}) {
        ClipboardItem colour = makeItem(ItemKind::color, 7);
        colour.colorHex = QString::fromLatin1(hex);
        items << colour;
    }
    ClipboardItem more = makeItem(ItemKind::text, 9);
    more.plainText = QStringLiteral("Tenth card, half on screen.");
    items << more;
    return items;
}

// One screen of the rail, painted as the delegate would: every visible card,
// with hover on one and the selection on another. The thumbnail is already
// loaded (scrolling repaints cards whose thumbnails are cached).
void BM_CardRailScreenPaint(benchmark::State& state)
{
    const double ratio = double(state.range(0));
    const QList<ClipboardItem> items = mixedScreen();
    CardFileIconCache fileIcons;
    QImage thumbnail = BenchImages::photoLikeImage(int(200 * ratio), int(186 * ratio))
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    thumbnail.setDevicePixelRatio(ratio);
    QImage rail(QSize(railWidth, railHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
    rail.setDevicePixelRatio(ratio);
    const auto paintScreen = [&] {
        rail.fill(QColor(10, 10, 13));
        QPainter painter(&rail);
        for (int i = 0; i < cardsPerScreen; ++i) {
            CardView::State card;
            card.index = i;
            card.isSelected = i == 1;
            card.selectionProgress = card.isSelected ? 1 : 0;
            card.isHovering = i == 4;
            card.hoverProgress = card.isHovering ? 1 : 0;
            card.fileIcons = &fileIcons;
            card.now = now;
            if (items[i].kind == ItemKind::image) card.thumbnail = thumbnail;
            CardView::paint(painter, cardCell(i), items[i], card);
        }
    };
    paintScreen(); // icons, shadows and fonts are resolved once per process
    for (auto _ : state)
        paintScreen();
}
BENCHMARK(BM_CardRailScreenPaint)->ArgName("pixel_ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The scroll through range(0) image cards, in a fresh process (below).
void BM_CardScrollMemory(benchmark::State& state)
{
    QRegularExpressionMatch match;
    for (auto _ : state) {
        QProcess probe;
        probe.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--card-scroll-memory-probe"), QString::number(state.range(0))});
        probe.waitForFinished(-1);
        match = QRegularExpression(QStringLiteral("idle_rss_kb=(\\d+) final_rss_kb=(\\d+) peak_rss_kb=(\\d+) "
                                                  "main_thread_decodes=(\\d+) loads=(\\d+) elapsed_ms=(\\d+) "
                                                  "cache_kb=(\\d+)"))
                    .match(QString::fromUtf8(probe.readAllStandardOutput()));
        if (!match.hasMatch()) state.SkipWithError("the scroll probe gave no figures");
    }
    if (!match.hasMatch()) return;
    const double idle = match.captured(1).toDouble();
    state.counters["idle_rss_MB"] = idle / 1024;
    state.counters["over_idle_MB"] = (match.captured(2).toDouble() - idle) / 1024;
    state.counters["peak_over_idle_MB"] = (match.captured(3).toDouble() - idle) / 1024;
    state.counters["main_thread_decodes"] = match.captured(4).toDouble();
    state.counters["loads"] = match.captured(5).toDouble();
    state.counters["scroll_ms"] = match.captured(6).toDouble();
    state.counters["cache_MB"] = match.captured(7).toDouble() / 1024;
}
BENCHMARK(BM_CardScrollMemory)->ArgName("cards")->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int cardScrollMemoryProbe(int cards)
{
    // Generated pictures at the size the image folder keeps as thumbnails
    // (600 pixels on the longer side), 20 different ones under as many names as cards.
    QTemporaryDir folder;
    QList<ClipboardItem> items;
    QStringList originals;
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("original-%1.png").arg(i);
        BenchImages::photoLikeImage(600, 400 + 10 * i).save(folder.filePath(name));
        originals << name;
    }
    for (int i = 0; i < cards; ++i) {
        ClipboardItem item = makeItem(ItemKind::image, i);
        item.pixelSize = PixelSize{1200, 800};
        item.imageFileName = QStringLiteral("%1.png").arg(i);
        QFile::copy(folder.filePath(originals[i % originals.size()]), folder.filePath(*item.imageFileName));
        items << item;
    }

    std::atomic<int> mainThreadDecodes{0};
    std::atomic<int> loads{0};
    QThread* mainThread = QThread::currentThread();
    const qint64 idle = ProcessMemory::statusKB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    {
        ThumbnailLoader loader(
            [&, path = folder.path()](const QString& name) {
                if (QThread::currentThread() == mainThread) ++mainThreadDecodes;
                ++loads;
                return ImageStorage::loadThumbnail(name, path);
            },
            ThumbnailLoader::defaultCacheBytes, QThreadPool::globalInstance());
        QImage rail(railWidth, railHeight, QImage::Format_ARGB32_Premultiplied);
        const auto paintScreen = [&](int first) {
            rail.fill(Qt::black);
            QPainter painter(&rail);
            for (int slot = 0; slot < cardsPerScreen && first + slot < items.size(); ++slot) {
                CardView::State card;
                card.index = first + slot;
                card.now = now;
                card.thumbnail = loader.thumbnail(items[first + slot]);
                CardView::paint(painter, cardCell(slot), items[first + slot], card);
            }
        };
        // Half a screen per step, each screen painted as it comes into view
        // and again once its thumbnails have arrived.
        for (int first = 0; first < items.size(); first += cardsPerScreen / 2) {
            paintScreen(first);
            while (loader.runningLoads() > 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            paintScreen(first);
        }
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        std::printf("idle_rss_kb=%lld final_rss_kb=%lld peak_rss_kb=%lld main_thread_decodes=%d loads=%d "
                    "elapsed_ms=%lld cache_kb=%lld\n",
                    static_cast<long long>(idle), static_cast<long long>(ProcessMemory::statusKB("VmRSS")),
                    static_cast<long long>(ProcessMemory::statusKB("VmHWM")), int(mainThreadDecodes), int(loads),
                    static_cast<long long>(timer.elapsed()), static_cast<long long>(loader.cachedBytes() / 1024));
    }
    return 0;
}
