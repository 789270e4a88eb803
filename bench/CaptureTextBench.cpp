// The text rules every captured text goes through on the main thread: the
// cut to the 4 MiB limit, the character count and the UTF-8 length, over a
// text at the limit. Shapes (argument 0..3): one line of ASCII words, the
// same words in 13,000 lines, words with accented Latin letters, and 5 MB
// of ASCII, which the cut shortens.
#include "Core/Capture/CaptureText.h"

#include <benchmark/benchmark.h>

namespace {

QString textOfShape(int shape)
{
    const QString words = QStringLiteral("the copy kept in the history of a clipboard window ");
    const QString accented = QStringLiteral("caf\u00e9 cr\u00e8me br\u00fbl\u00e9e d\u00e9j\u00e0 vu ");
    const qsizetype limit = CaptureText::maxTextBytes;
    QString text;
    if (shape == 2) {
        // Two bytes for each of the five accented letters.
        text = accented.repeated(limit / (accented.size() + 5));
    } else {
        text = words.repeated((shape == 3 ? 5'000'000 : limit) / words.size());
    }
    if (shape == 1) {
        const qsizetype step = text.size() / 13'000;
        for (qsizetype line = 1; line < 13'000; ++line)
            text[line * step] = u'\n';
    }
    return text;
}

void BM_CaptureTextTruncate(benchmark::State& state)
{
    const QString text = textOfShape(int(state.range(0)));
    for (auto _ : state) {
        // A text of its own, as capture hands over the text it decoded.
        state.PauseTiming();
        QString copy = text;
        copy.detach();
        state.ResumeTiming();
        QString cut = CaptureText::truncate(std::move(copy));
        benchmark::DoNotOptimize(cut);
        state.PauseTiming();
        cut = QString();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CaptureTextTruncate)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_CaptureTextCharacterCount(benchmark::State& state)
{
    const QString text = CaptureText::truncate(textOfShape(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(CaptureText::characterCount(text));
}
BENCHMARK(BM_CaptureTextCharacterCount)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_CaptureTextUtf8Length(benchmark::State& state)
{
    const QString text = CaptureText::truncate(textOfShape(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(CaptureText::utf8Length(text));
}
BENCHMARK(BM_CaptureTextUtf8Length)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
