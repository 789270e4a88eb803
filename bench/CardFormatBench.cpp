// The excerpt a card draws on every redraw: it must cost the start of the
// text, not its length, since a text item may hold megabytes.
#include "UI/Shelf/Cards/CardFormat.h"

#include <benchmark/benchmark.h>

namespace {

// Lines of 80 characters; state.range(0) characters in all.
QString manyLines(qsizetype size)
{
    QString line = QString(79, u'x') + u'\n';
    QString text = line.repeated(size / 80 + 1);
    text.truncate(size);
    return text;
}

void BM_CardExcerptManyLines(benchmark::State& state)
{
    const QString text = manyLines(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CardFormat::excerpt(text, CardFormat::cardExcerptLines));
}

void BM_CardExcerptOneLine(benchmark::State& state)
{
    const QString text(state.range(0), u'y');
    for (auto _ : state)
        benchmark::DoNotOptimize(CardFormat::excerpt(text, CardFormat::cardExcerptLines));
}

} // namespace

BENCHMARK(BM_CardExcerptManyLines)->Arg(1000)->Arg(100'000)->Arg(4'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardExcerptOneLine)->Arg(1000)->Arg(100'000)->Arg(4'000'000)->Unit(benchmark::kMicrosecond);
