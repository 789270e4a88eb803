// Writing an image item back to the clipboard: the paste path reads the PNG
// file and encodes a TIFF of it on the main thread, so this bounds how long
// a paste of a large image keeps the shelf from answering.
#include "Core/Paste/PasteService.h"
#include "Core/Store/ImageStorage.h"
#include "Platform/Fake/MemoryPasteboard.h"
#include "support/FakePasteContext.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Noise-free gradients: a screenshot-like image that PNG compresses well.
QImage gradientImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, (x + y) % 256);
    }
    return image;
}

void BM_PasteServiceWriteImage(benchmark::State& state)
{
    QTemporaryDir images;
    const QImage image = gradientImage(int(state.range(0)), int(state.range(1)));
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::image;
    const auto saved = ImageStorage::saveImage({image}, item.id, images.path());
    if (!saved) {
        state.SkipWithError("the image was not saved");
        return;
    }
    item.imageFileName = saved->imageFileName;

    MemoryPasteboard pasteboard;
    FakePasteContext fakes;
    PasteService service(fakes.context(pasteboard, images.path()));
    for (auto _ : state) {
        if (!service.write(item, false)) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    qint64 bytes = 0;
    for (const QString& type : pasteboard.items().first().types())
        bytes += pasteboard.items().first().data(type)->size();
    state.counters["written_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_PasteServiceWriteImage)->Args({1920, 1080})->Args({6000, 4000})->Unit(benchmark::kMillisecond);

} // namespace
