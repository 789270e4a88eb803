// Small copies that would cost seconds or gigabytes if they were taken at
// their word: a 16-bit PNG of about 1 MB that unpacks to a gigabyte, a large
// SVG offered as an image, and an RTF whose code page decodes many short runs
// of bytes. Time and peak resident growth (VmHWM after /proc/self/clear_refs)
// of each capture step; the peak is the process's, so every benchmark resets
// it first.
#include "Core/Capture/ClipboardMonitor.h"
#include "Core/Capture/RtfText.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Fake/MemoryPasteboard.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "ProcessMemory.h"
#include "support/FlatPng.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 11585 x 11585 is just inside the 2^27 pixel limit; at 16 bits a channel
// it unpacks to 1 GiB.
const QByteArray& huge16BitPng()
{
    static const QByteArray png = TestImages::flatPng(11585, 11585);
    return png;
}

// About 27 MB of rectangles: a drawing program's copy.
const QByteArray& largeSvg()
{
    static const QByteArray svg = [] {
        QByteArray text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"2000\">\n";
        const QByteArray rect = "<rect x=\"10\" y=\"10\" width=\"30\" height=\"20\" fill=\"#336699\"/>\n";
        text += rect.repeated(27'000'000 / rect.size());
        return text + "</svg>\n";
    }();
    return svg;
}

// 4 MiB of Cyrillic letters, each its own run of bytes.
const QByteArray& codePageRtf()
{
    static const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251 " + QByteArray("\\'cf{}").repeated(4 * 1024 * 1024 / 6) + "}";
    return rtf;
}

void reportPeak(benchmark::State& state, qint64 startKB)
{
    state.counters["peak_growth_MB"] = double(ProcessMemory::statusKB("VmHWM") - startKB) / 1024;
}

// One capture of `item` through the monitor: the poll on the main thread,
// then the image thread's work.
void captureOnce(benchmark::State& state, const PasteboardItem& item)
{
    MemoryUserDefaults defaults;
    AppSettings settings{defaults, nullptr, BuildInfo{}};
    FakeWorkspace workspace;
    MemoryPasteboard pasteboard;
    QObject receiver;
    QTemporaryDir temp;
    int delivered = 0;
    ClipboardMonitor monitor(
        settings, pasteboard, workspace, [&](ClipboardItem) { ++delivered; }, &receiver);
    monitor.setImagesDirectory(temp.filePath(QStringLiteral("Images")));
    monitor.start();
    double mainMs = 0;
    for (auto _ : state) {
        pasteboard.setItem(item);
        ProcessMemory::resetPeak();
        const qint64 startKB = ProcessMemory::statusKB("VmRSS");
        QElapsedTimer timer;
        timer.start();
        monitor.poll();
        mainMs = timer.nsecsElapsed() / 1e6;
        ClipboardMonitor::waitForImageWork();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        reportPeak(state, startKB);
    }
    state.counters["main_ms"] = mainMs;
    state.counters["captured"] = delivered;
}

void BM_HostileCapture16BitPng(benchmark::State& state)
{
    PasteboardItem item;
    item.setData(PasteboardType::png(), huge16BitPng());
    state.counters["offer_MB"] = double(huge16BitPng().size()) / 1e6;
    captureOnce(state, item);
}
BENCHMARK(BM_HostileCapture16BitPng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_HostileCaptureSvg27MB(benchmark::State& state)
{
    PasteboardItem item;
    item.setData(QStringLiteral("image/svg+xml"), largeSvg());
    state.counters["offer_MB"] = double(largeSvg().size()) / 1e6;
    captureOnce(state, item);
}
BENCHMARK(BM_HostileCaptureSvg27MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_HostileRtfCodePageRuns(benchmark::State& state)
{
    const QByteArray& rtf = codePageRtf();
    for (auto _ : state)
        benchmark::DoNotOptimize(RtfText::plainText(rtf));
    state.counters["rtf_MB"] = double(rtf.size()) / 1e6;
}
BENCHMARK(BM_HostileRtfCodePageRuns)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
