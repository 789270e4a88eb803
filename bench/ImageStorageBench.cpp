// Saving a captured photo: the full-size PNG and the 600-pixel thumbnail,
// written atomically to a real folder. Runs on the capture thread in the
// program, so it blocks no window, but it bounds how soon the item appears.
#include "Core/ImageStorage.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// Smooth colour fields with a little per-pixel noise, like a camera photo:
// much harder to compress than a screenshot.
QImage photoLikeImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator noise(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            const int r = int(120 + 80 * std::sin(fx * 9.0 + fy * 3.0)) + int(noise.bounded(6));
            const int g = int(110 + 70 * std::cos(fy * 7.0 - fx * 2.0)) + int(noise.bounded(6));
            const int b = int(100 + 60 * std::sin((fx + fy) * 5.0)) + int(noise.bounded(6));
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

void BM_ImageStorageSavePhoto(benchmark::State& state)
{
    static const QImage photo = photoLikeImage(6000, 4000);
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("Images"));
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto saved = ImageStorage::saveImage({photo}, QUuid::createUuid(), folder);
        if (!saved || saved->thumbFileName == saved->imageFileName) {
            state.SkipWithError("the photo was not saved with a thumbnail");
            break;
        }
        bytes = saved->byteCount;
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["png_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ImageStorageSavePhoto)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
