// The duplicate test of a capture against the newest item when that item is
// 4 MiB of decomposed text (an e and a combining acute accent, repeated):
// the work the main thread does for every copy after such a text.
#include "Core/Models/ClipboardItem.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

ClipboardItem textItem(const QString& text)
{
    ClipboardItem item;
    item.kind = ItemKind::text;
    item.plainText = text;
    return item;
}

// 4 MiB of UTF-8 (three bytes short): 1,398,101 times "e" + U+0301.
const QString& decomposedText()
{
    static const QString text = QString::fromUtf16(u"e\u0301").repeated(1'398'101);
    return text;
}

// The newest item against the capture: argument 0, a short other text; 1,
// the same text composed (a duplicate); 2, the same text with its last mark
// changed (a full comparison that finds a difference at the end).
void BM_DuplicateTestDecomposedText(benchmark::State& state)
{
    const ClipboardItem newest = textItem(decomposedText());
    QString other;
    switch (state.range(0)) {
    case 0: other = QStringLiteral("any text"); break;
    case 1: other = QString::fromUtf16(u"\u00e9").repeated(1'398'101); break;
    default:
        other = decomposedText();
        other.back() = QChar(0x0300);
        break;
    }
    const ClipboardItem capture = textItem(other);
    const bool expected = state.range(0) == 1;
    for (auto _ : state) {
        const bool same = capture.hasSameContent(newest);
        if (same != expected) state.SkipWithError("wrong answer");
        benchmark::DoNotOptimize(same);
    }
}
BENCHMARK(BM_DuplicateTestDecomposedText)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Hostile texts of about 4 MiB of UTF-8: letters each followed by a run of
// combining marks of alternating classes (U+0301, 230, and U+0316, 220),
// against the same with every run sorted (equivalent). The argument is the
// number of marks per letter: short runs, runs as long as one piece of the
// comparison, and one run of two million marks.
void BM_DuplicateTestRunsOfMarks(benchmark::State& state)
{
    const qsizetype marks = state.range(0);
    const qsizetype letters = std::max<qsizetype>(1, 2'097'150 / (marks + 1));
    const QString run = QStringLiteral("a") + QString::fromUtf16(u"\u0301\u0316").repeated(marks / 2);
    const QString sorted = QStringLiteral("a") + QString::fromUtf16(u"\u0316").repeated(marks / 2) +
                           QString::fromUtf16(u"\u0301").repeated(marks / 2);
    const ClipboardItem newest = textItem(run.repeated(letters));
    const ClipboardItem capture = textItem(sorted.repeated(letters));
    for (auto _ : state) {
        const bool same = capture.hasSameContent(newest);
        if (!same) state.SkipWithError("wrong answer");
        benchmark::DoNotOptimize(same);
    }
}
BENCHMARK(BM_DuplicateTestRunsOfMarks)->Arg(8)->Arg(62)->Arg(126)->Arg(2'097'150)->Unit(benchmark::kMillisecond);

} // namespace
