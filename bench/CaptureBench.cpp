// Capturing a large copy: the time the poll holds the main thread, and the
// time until the item is delivered (for images: decoded, encoded and written
// on the image thread). Two sources:
//   - the in-memory pasteboard: the monitor's own work, no transfer;
//   - the X11 CLIPBOARD served by xclip: the transfer too. These need an X
//     display and xclip: scripts/with-xvfb.sh build/bench/kestrova_bench
//     --benchmark_filter=Capture
#include "BenchImages.h"
#include "Core/Capture/ClipboardMonitor.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/MemoryPasteboard.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "Platform/X11/X11Pasteboard.h"
#include "support/FlatPng.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

// About 5 MB of text with some two-byte letters; capture keeps 4 MiB.
const QByteArray& largeText()
{
    static const QByteArray text = [] {
        const QByteArray piece("Kestrova captures large copies quickly, caf\xc3\xa9 et cr\xc3\xa8me. ");
        return piece.repeated(5'000'000 / piece.size());
    }();
    return text;
}

QByteArray pngOf(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A 6000x4000 photo as a program would offer it: about 29 MB. zlib level 4
// (Qt quality 50) keeps it under the 32 MiB a clipboard read may take.
const QByteArray& photoPng()
{
    static const QByteArray png = pngOf(BenchImages::photoLikeImage(6000, 4000), 50);
    return png;
}

// A 4000x3000 photo at Qt's default level, as a Qt program offers it:
// about 15 MB.
const QByteArray& mediumPhotoPng()
{
    static const QByteArray png = pngOf(BenchImages::photoLikeImage(4000, 3000), -1);
    return png;
}

// A 6000x4000 screen capture: a few hundred kilobytes.
const QByteArray& screenshotPng()
{
    static const QByteArray png = pngOf(BenchImages::screenshotLikeImage(6000, 4000), 50);
    return png;
}

struct Capture {
    MemoryUserDefaults defaults;
    AppSettings settings{defaults, nullptr, BuildInfo{}};
    FakeWorkspace workspace;
    QObject receiver;
    QTemporaryDir temp;
    int delivered = 0;
    std::unique_ptr<ClipboardMonitor> monitor;

    explicit Capture(Pasteboard& pasteboard)
    {
        monitor = std::make_unique<ClipboardMonitor>(
            settings, pasteboard, workspace, [this](ClipboardItem) { ++delivered; }, &receiver);
        monitor->setImagesDirectory(temp.filePath(QStringLiteral("Images")));
        monitor->start();
    }
};

void stop(std::unique_ptr<QProcess>& process)
{
    if (!process) return;
    process->kill();
    process->waitForFinished(2000);
    process.reset();
}

// One capture per iteration; `copy` puts a new copy on the clipboard (untimed).
void measure(benchmark::State& state, Capture& capture, const std::function<bool()>& copy)
{
    double mainMs = 0;
    double totalMs = 0;
    for (auto _ : state) {
        if (!copy()) {
            state.SkipWithError("the copy did not reach the clipboard");
            return;
        }
        const int before = capture.delivered;
        QElapsedTimer timer;
        timer.start();
        capture.monitor->poll();
        const double pollMs = timer.nsecsElapsed() / 1e6;
        ClipboardMonitor::waitForImageWork();
        const double allMs = timer.nsecsElapsed() / 1e6;
        if (capture.delivered != before + 1) {
            state.SkipWithError("nothing was captured");
            return;
        }
        state.SetIterationTime(allMs / 1000);
        mainMs += pollMs;
        totalMs += allMs;
        QDir(capture.temp.filePath(QStringLiteral("Images"))).removeRecursively();
    }
    state.counters["main_ms"] = benchmark::Counter(mainMs, benchmark::Counter::kAvgIterations);
    state.counters["total_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
}

void BM_CaptureMemoryText4MiB(benchmark::State& state)
{
    MemoryPasteboard pasteboard;
    Capture capture(pasteboard);
    PasteboardItem item;
    item.setData(PasteboardType::string(), largeText());
    measure(state, capture, [&] {
        pasteboard.setItem(item);
        return true;
    });
}
BENCHMARK(BM_CaptureMemoryText4MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_CaptureMemoryPhotoPng6000x4000(benchmark::State& state)
{
    MemoryPasteboard pasteboard;
    Capture capture(pasteboard);
    PasteboardItem item;
    item.setData(PasteboardType::png(), photoPng());
    state.counters["png_MB"] = double(photoPng().size()) / 1e6;
    measure(state, capture, [&] {
        pasteboard.setItem(item);
        return true;
    });
}
BENCHMARK(BM_CaptureMemoryPhotoPng6000x4000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The goal for this copy is under 1 s from the copy to the stored item.
void BM_CaptureMemoryPhotoPng4000x3000(benchmark::State& state)
{
    MemoryPasteboard pasteboard;
    Capture capture(pasteboard);
    PasteboardItem item;
    item.setData(PasteboardType::png(), mediumPhotoPng());
    state.counters["png_MB"] = double(mediumPhotoPng().size()) / 1e6;
    measure(state, capture, [&] {
        pasteboard.setItem(item);
        return true;
    });
}
BENCHMARK(BM_CaptureMemoryPhotoPng4000x3000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Quit with image captures queued: twelve flat 8000x8000 images (a few
// hundred kilobytes each, seconds of work each) handed to the image thread,
// then the shell's quit step. Arg 0 waits for them as quit did before;
// arg 1 cancels them.
void BM_CaptureQuitWithImagesQueued(benchmark::State& state)
{
    static const QByteArray flat = TestImages::flatPng(8000, 8000, 8, 2);
    MemoryPasteboard pasteboard;
    Capture capture(pasteboard);
    PasteboardItem item;
    item.setData(PasteboardType::png(), flat);
    const bool cancels = state.range(0) == 1;
    for (auto _ : state) {
        for (int i = 0; i < 12; ++i) {
            pasteboard.setItem(item);
            capture.monitor->poll();
        }
        QElapsedTimer timer;
        timer.start();
        if (cancels)
            ClipboardMonitor::cancelImageWork();
        else
            ClipboardMonitor::waitForImageWork();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QDir(capture.temp.filePath(QStringLiteral("Images"))).removeRecursively();
    }
    state.counters["delivered"] = capture.delivered;
}
BENCHMARK(BM_CaptureQuitWithImagesQueued)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// xclip serving one file under one target, for one iteration.
bool copyWithXclip(X11Pasteboard& pasteboard, std::unique_ptr<QProcess>& owner, const QString& target,
                   const QString& file)
{
    const qint64 before = pasteboard.changeCount();
    auto next = std::make_unique<QProcess>();
    next->setStandardOutputFile(QProcess::nullDevice());
    next->setStandardErrorFile(QProcess::nullDevice());
    next->start(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), target, QStringLiteral("-i"), file});
    const QDeadlineTimer deadline(10000);
    while (pasteboard.changeCount() == before) {
        if (deadline.hasExpired() || next->state() == QProcess::NotRunning) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The previous owner goes only now: its exit would count as a change.
    stop(owner);
    owner = std::move(next);
    return true;
}

void captureFromXclip(benchmark::State& state, const QString& target, const QByteArray& data,
                      SelectionReadLimits limits = {})
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        state.SkipWithError("needs an X display and xclip (run under scripts/with-xvfb.sh)");
        return;
    }
    QTemporaryDir temp;
    const QString file = temp.filePath(QStringLiteral("offer"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
        state.SkipWithError("cannot write the offer");
        return;
    }
    out.close();
    state.counters["offer_MB"] = double(data.size()) / 1e6;
    X11Pasteboard pasteboard(limits);
    Capture capture(pasteboard);
    std::unique_ptr<QProcess> owner;
    measure(state, capture, [&] { return copyWithXclip(pasteboard, owner, target, file); });
    stop(owner);
}

void BM_CaptureX11Text4MiB(benchmark::State& state)
{
    captureFromXclip(state, QStringLiteral("UTF8_STRING"), largeText());
}
BENCHMARK(BM_CaptureX11Text4MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_CaptureX11ScreenshotPng6000x4000(benchmark::State& state)
{
    captureFromXclip(state, QStringLiteral("image/png"), screenshotPng());
}
BENCHMARK(BM_CaptureX11ScreenshotPng6000x4000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// With the default deadline (1 s per conversion) this photo is not captured:
// xclip takes about 1.5 s to hand over 29 MB. Measured with 10 s instead, to
// show what the transfer costs.
void BM_CaptureX11PhotoPng6000x4000(benchmark::State& state)
{
    SelectionReadLimits patient;
    patient.stepMs = 10000;
    patient.totalMs = 10000;
    captureFromXclip(state, QStringLiteral("image/png"), photoPng(), patient);
}
BENCHMARK(BM_CaptureX11PhotoPng6000x4000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
