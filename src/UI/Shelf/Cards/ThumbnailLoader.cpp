#include "UI/Shelf/Cards/ThumbnailLoader.h"

#include "Core/Log.h"
#include "Core/Models/UuidText.h"
#include "Core/Store/ImageStorage.h"
#include "UI/Shelf/Cards/CardView.h"

#include <QMutex>
#include <QThreadPool>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <utility>

// Carries results back to the loader, or nowhere once it is gone: a load
// holds the relay, never the loader.
struct ThumbnailLoader::Relay {
    QMutex mutex;
    ThumbnailLoader* owner = nullptr;
};

namespace {

// Scaled to cover `target` keeping the aspect ratio, then cut to it, so the
// cache holds no pixel the card cannot show. Smaller images are not enlarged.
QImage fitToCard(const QImage& image, const QSize& target, double ratio)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1) return {};
    const double scale =
        std::min(1.0, std::max(double(target.width()) / image.width(), double(target.height()) / image.height()));
    QImage scaled = scale < 1
                        ? image.scaled(qMax(1, qRound(image.width() * scale)), qMax(1, qRound(image.height() * scale)),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        : image;
    const int width = qMin(scaled.width(), target.width());
    const int height = qMin(scaled.height(), target.height());
    if (width != scaled.width() || height != scaled.height())
        scaled = scaled.copy((scaled.width() - width) / 2, (scaled.height() - height) / 2, width, height);
    scaled.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Drawn at the card's size in points.
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

void unmapPixels(void* info)
{
    const auto* mapping = static_cast<std::pair<void*, size_t>*>(info);
    munmap(mapping->first, mapping->second);
    delete mapping;
}

// The cached pixels get pages of their own, handed back to the system when
// the cache lets go of them. From the allocator, thumbnails made on pool
// threads and released on the main thread leave holes between the decoders'
// buffers that the process keeps: some 20 MB after a long scroll.
QImage onOwnPages(const QImage& image)
{
    const size_t bytes = size_t(image.sizeInBytes());
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED) return image;
    std::memcpy(pixels, image.constBits(), bytes);
    QImage mapped(static_cast<uchar*>(pixels), image.width(), image.height(), image.bytesPerLine(), image.format(),
                  unmapPixels, new std::pair<void*, size_t>(pixels, bytes));
    mapped.setDevicePixelRatio(image.devicePixelRatio());
    return mapped;
}

} // namespace

ThumbnailLoader::ThumbnailLoader(const QString& imagesFolder, QObject* parent)
    : ThumbnailLoader(
          [folder = imagesFolder](const QString& name) { return ImageStorage::loadThumbnail(name, folder); },
          defaultCacheBytes, QThreadPool::globalInstance(), parent)
{
}

ThumbnailLoader::ThumbnailLoader(Decoder decoder, qint64 cacheBytes, QThreadPool* pool, QObject* parent)
    : QObject(parent), m_decoder(std::move(decoder)), m_pool(pool), m_relay(std::make_shared<Relay>()),
      m_cache(cacheBytes)
{
    m_relay->owner = this;
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Loads still running finish into nothing; results already posted die
    // with this object's posted events.
    QMutexLocker lock(&m_relay->mutex);
    m_relay->owner = nullptr;
}

void ThumbnailLoader::setDevicePixelRatio(double ratio)
{
    if (ratio > 0) m_ratio = ratio;
}

QSize ThumbnailLoader::targetSize() const
{
    return {int(std::ceil(CardView::imageBodySize.width() * m_ratio)),
            int(std::ceil(CardView::imageBodySize.height() * m_ratio))};
}

QImage ThumbnailLoader::thumbnail(const ClipboardItem& item)
{
    if (item.kind != ItemKind::image) return {};
    if (const QImage* cached = m_cache.object(item.id); cached && cached->devicePixelRatio() == m_ratio) return *cached;
    const SharedOptional<QString>& name = item.thumbFileName ? item.thumbFileName : item.imageFileName;
    if (!name) return {};
    if (const auto pending = m_pending.find(item.id); pending != m_pending.end()) {
        pending->wanted = true;
        return {};
    }
    if (m_failed.contains(item.id)) return {};
    start(item, *name);
    return {};
}

void ThumbnailLoader::dropPendingRequests()
{
    // Loads still waiting for a thread are forgotten; running ones are
    // dropped when they end.
    m_pending.removeIf([](const auto& entry) { return !entry.value().running; });
    m_waiting.clear();
    for (Pending& pending : m_pending)
        pending.wanted = false;
    m_failed.clear();
}

void ThumbnailLoader::start(const ClipboardItem& item, const QString& fileName)
{
    m_pending.insert(item.id, Pending{m_nextToken++, true, false, fileName});
    m_waiting.append(item.id);
    startWaitingLoads();
}

void ThumbnailLoader::startWaitingLoads()
{
    // The newest requests first: while scrolling, those are the cards in view.
    while (m_running < maxConcurrentLoads && !m_waiting.isEmpty()) {
        const QUuid id = m_waiting.takeLast();
        const auto pending = m_pending.find(id);
        if (pending == m_pending.end() || pending->running) continue;
        pending->running = true;
        ++m_running;
        launch(id, pending->token, pending->fileName);
    }
}

void ThumbnailLoader::launch(const QUuid& itemID, quint64 token, const QString& fileName)
{
    m_pool->start(
        [relay = m_relay, decoder = m_decoder, id = itemID, token, fileName, target = targetSize(), ratio = m_ratio] {
            std::optional<QImage> image;
            if (auto decoded = decoder(fileName)) {
                const QImage fitted = fitToCard(*decoded, target, ratio);
                if (!fitted.isNull()) image = onOwnPages(fitted);
            }
            QMutexLocker lock(&relay->mutex);
            if (!relay->owner) return;
            ThumbnailLoader* owner = relay->owner;
            QMetaObject::invokeMethod(
                owner, [owner, id, token, image = std::move(image)] { owner->finish(id, token, image); },
                Qt::QueuedConnection);
        });
}

void ThumbnailLoader::finish(const QUuid& id, quint64 token, const std::optional<QImage>& image)
{
    --m_running;
    startWaitingLoads();
    const auto pending = m_pending.find(id);
    if (pending == m_pending.end() || pending->token != token) return;
    const Pending request = *pending;
    m_pending.erase(pending);
    if (!image) {
        Log::write(QStringLiteral("Kestrova: could not load thumbnail ") + request.fileName +
                   QStringLiteral(" for item ") + UuidText::format(id));
        if (request.wanted) m_failed.insert(id);
        return;
    }
    if (!request.wanted) return;
    m_cache.insert(id, new QImage(*image), qMax<qsizetype>(1, image->sizeInBytes()));
    emit thumbnailReady(id);
}
