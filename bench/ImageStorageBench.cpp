// Saving a captured photo: the full-size PNG and the 600-pixel thumbnail,
// written atomically to a real folder. Runs on the capture thread in the
// program, so it blocks no window, but it bounds how soon the item appears.
#include "BenchImages.h"
#include "Core/Store/ImageStorage.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_ImageStorageSavePhoto(benchmark::State& state)
{
    static const QImage photo = BenchImages::photoLikeImage(6000, 4000);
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
