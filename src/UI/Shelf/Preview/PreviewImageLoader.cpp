#include "UI/Shelf/Preview/PreviewImageLoader.h"

#include "Core/Store/ImageStorage.h"

#include <QMutex>
#include <QThreadPool>

// Carries results back to the loader, or nowhere once it is gone: a load
// holds the relay, never the loader.
struct PreviewImageLoader::Relay {
    QMutex mutex;
    PreviewImageLoader* owner = nullptr;
    // The item of the latest load: a load still waiting for a thread when
    // another item is asked for reads nothing (its result would be dropped).
    QUuid latest;
};

PreviewImageLoader::PreviewImageLoader(const QString& imagesFolder, QObject* parent)
    : PreviewImageLoader(
          [folder = imagesFolder](const QString& name) {
              if (std::optional<QImage> image = ImageStorage::loadImage(name, folder)) return image;
              return ImageStorage::loadThumbnail(name, folder);
          },
          QThreadPool::globalInstance(), parent)
{
}

PreviewImageLoader::PreviewImageLoader(Decoder decoder, QThreadPool* pool, QObject* parent)
    : QObject(parent), m_decoder(std::move(decoder)), m_pool(pool), m_relay(std::make_shared<Relay>())
{
    m_relay->owner = this;
}

PreviewImageLoader::~PreviewImageLoader()
{
    QMutexLocker lock(&m_relay->mutex);
    m_relay->owner = nullptr;
}

QImage PreviewImageLoader::fitted(const QImage& image, const QSize& bound)
{
    if (image.isNull()) return {};
    QImage shown = image;
    if (!bound.isEmpty() && (image.width() > bound.width() || image.height() > bound.height()))
        shown = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.convertTo(QImage::Format_ARGB32_Premultiplied);
    return shown;
}

void PreviewImageLoader::load(const QUuid& itemID, const QString& fileName, const QSize& bound)
{
    {
        QMutexLocker lock(&m_relay->mutex);
        m_relay->latest = itemID;
    }
    m_pool->start([relay = m_relay, decoder = m_decoder, itemID, fileName, bound] {
        {
            // Arrowing through large images must not pile up decodes.
            QMutexLocker lock(&relay->mutex);
            if (!relay->owner || relay->latest != itemID) return;
        }
        QImage image;
        if (const std::optional<QImage> decoded = decoder(fileName)) image = fitted(*decoded, bound);
        QMutexLocker lock(&relay->mutex);
        PreviewImageLoader* owner = relay->owner;
        if (!owner) return;
        QMetaObject::invokeMethod(
            owner, [owner, itemID, fileName, image] { emit owner->finished(itemID, fileName, image); },
            Qt::QueuedConnection);
    });
}
