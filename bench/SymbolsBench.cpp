// A symbol's first draw: the icon rendered oversampled, its strokes moved to
// the weight and the result reduced and tinted. Each iteration draws the
// shelf's symbols, as the first show of the shelf and the first preview do,
// in a colour not drawn before, so every draw misses the tinted cache.
#include "UI/Common/Symbols.h"

#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

struct Use {
    const char* name;
    double size;
    QFont::Weight weight;
};

// Every size and weight the shelf draws a symbol at.
constexpr Use shelfUses[] = {
    {"doc.on.clipboard.fill", 12, QFont::DemiBold},
    {"magnifyingglass", 12, QFont::DemiBold},
    {"clock", 11, QFont::DemiBold},
    {"plus", 11, QFont::Bold},
    {"ellipsis", 13, QFont::DemiBold},
    {"magnifyingglass", 11, QFont::DemiBold},
    {"xmark.circle.fill", 12, QFont::Normal},
    {"doc.on.clipboard", 30, QFont::Light},
    {"xmark", 9, QFont::Bold},
    {"photo", 26, QFont::Light},
    {"link", 10, QFont::DemiBold},
    {"doc", 34, QFont::Light},
    {"xmark.circle.fill", 17, QFont::Normal},
    {"link.circle.fill", 40, QFont::Light},
    {"safari", 12, QFont::Medium},
    {"photo", 34, QFont::Light},
};

void BM_SymbolsFirstDrawOfTheShelfsSymbols(benchmark::State& state)
{
    QPixmap canvas(64, 64);
    static int round = 0; // never the same colour twice, repetitions included
    for (auto _ : state) {
        const QColor colour = QColor::fromRgb(QRgb(0xff000000u | unsigned(++round)));
        QPainter painter(&canvas);
        for (const Use& use : shelfUses)
            Symbols::paint(painter, QLatin1String(use.name), QPointF(32, 32), use.size, use.weight, colour);
    }
    state.counters["per_symbol_us"] = benchmark::Counter(
        double(std::size(shelfUses)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

// A bounded count: each draw stays in the tinted cache.
BENCHMARK(BM_SymbolsFirstDrawOfTheShelfsSymbols)->Iterations(40)->Unit(benchmark::kMillisecond);
