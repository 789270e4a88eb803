// Opening the shelf's preview must cost the main thread less than a frame
// (16 ms), whatever the item: a 4 MiB text goes into the view in pieces after
// the first frame, and a 6000 x 4000 image is read and scaled on the thread
// pool. The timings are the main thread's: building the preview and painting
// its first frame, and, for the image, taking the loaded image and painting it.
#include "BenchImages.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "UI/Shelf/Cards/CardAppIconCache.h"
#include "UI/Shelf/Cards/CardFileIconCache.h"
#include "UI/Shelf/Preview/PreviewImageLoader.h"
#include "UI/Shelf/Preview/PreviewOverlay.h"
#include "UI/Shelf/Preview/PreviewTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The preview inside a 1920-point shelf of the default height.
const QSize overlaySize(1864, 300);

struct PreviewHarness {
    FakeWorkspace workspace;
    CardAppIconCache appIcons{workspace};
    CardFileIconCache fileIcons{[](const QString&) { return QIcon(); }};
    QString imagesFolder;

    std::unique_ptr<PreviewOverlay> make()
    {
        auto overlay = std::make_unique<PreviewOverlay>(
            PreviewOverlay::Services{appIcons, fileIcons, {}, [](const QUrl&) { return true; }, imagesFolder});
        overlay->resize(overlaySize);
        return overlay;
    }
};

ClipboardItem item(ItemKind kind)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.createdAt = 1'700'000'000;
    item.sourceAppName = QStringLiteral("Editor");
    return item;
}

QString fourMiBText(bool lines)
{
    QString text;
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog, again and again and again");
    while (text.size() < 4 * 1024 * 1024)
        text += line + (lines ? u'\n' : u' ');
    return text;
}

// The frame the user first sees.
void paintFirstFrame(QWidget& widget)
{
    QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    widget.render(&frame);
}

void BM_PreviewOpenText4MiB(benchmark::State& state)
{
    PreviewHarness harness;
    ClipboardItem text = item(ItemKind::text);
    text.plainText = fourMiBText(state.range(0) == 1);
    text.charCount = text.plainText->size();
    text.byteCount = text.plainText->size();
    for (auto _ : state) {
        std::unique_ptr<PreviewOverlay> overlay = harness.make();
        overlay->setItem(text);
        paintFirstFrame(*overlay);
        state.PauseTiming();
        overlay.reset();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 1 ? "80-character lines" : "one line");
}
BENCHMARK(BM_PreviewOpenText4MiB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One turn of the event loop while the rest of the text goes in: what the
// shelf's keys and animations wait for at most.
void BM_PreviewTextTurn4MiB(benchmark::State& state)
{
    PreviewHarness harness;
    ClipboardItem text = item(ItemKind::text);
    text.plainText = fourMiBText(state.range(0) == 1);
    text.charCount = text.plainText->size();
    std::unique_ptr<PreviewOverlay> overlay;
    for (auto _ : state) {
        state.PauseTiming();
        if (!overlay || overlay->textView()->isComplete()) {
            overlay = harness.make();
            overlay->setItem(text);
        }
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }
    state.SetLabel(state.range(0) == 1 ? "80-character lines" : "one line");
}
BENCHMARK(BM_PreviewTextTurn4MiB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The rest of the text, which goes in a few milliseconds per turn of the
// event loop after the first frame: here all at once.
void BM_PreviewTextRestAllAtOnce4MiB(benchmark::State& state)
{
    PreviewHarness harness;
    ClipboardItem text = item(ItemKind::text);
    text.plainText = fourMiBText(state.range(0) == 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<PreviewOverlay> overlay = harness.make();
        overlay->setItem(text);
        state.ResumeTiming();
        overlay->textView()->finishFeeding();
        state.PauseTiming();
        overlay.reset();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 1 ? "80-character lines" : "one line");
}
BENCHMARK(BM_PreviewTextRestAllAtOnce4MiB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PreviewOpenImage6000x4000(benchmark::State& state)
{
    QTemporaryDir folder;
    PreviewHarness harness;
    harness.imagesFolder = folder.path();
    ClipboardItem image = item(ItemKind::image);
    image.imageFileName = QStringLiteral("large.png");
    if (!BenchImages::screenshotLikeImage(6000, 4000).save(folder.filePath(*image.imageFileName))) {
        state.SkipWithError("could not write the image");
        return;
    }
    double loadMs = 0;
    for (auto _ : state) {
        QElapsedTimer main;
        main.start();
        std::unique_ptr<PreviewOverlay> overlay = harness.make();
        overlay->setItem(image);
        paintFirstFrame(*overlay);
        qint64 mainNs = main.nsecsElapsed();

        // Off the main thread: only the wait is spent here.
        QElapsedTimer load;
        load.start();
        while (overlay->fullImage().isNull() && !overlay->imageLoadFailed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        loadMs += load.nsecsElapsed() / 1e6;
        main.restart();
        paintFirstFrame(*overlay);
        mainNs += main.nsecsElapsed();
        state.SetIterationTime(mainNs / 1e9);
        if (overlay->imageLoadFailed()) state.SkipWithError("the image did not load");
    }
    state.counters["load_ms"] = benchmark::Counter(loadMs / double(state.iterations()));
}
BENCHMARK(BM_PreviewOpenImage6000x4000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
