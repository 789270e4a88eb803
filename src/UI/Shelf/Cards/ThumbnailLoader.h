#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// Thumbnails of the image cards. The rail asks for an item's thumbnail on
// every paint; the answer comes from a memory cache bounded in bytes (least
// recently used out). A miss starts one load for the item on the thread
// pool (a few at a time, the newest request first): the file is decoded and scaled to fill the card's image area (and
// cut to it) there, never on the main thread, and thumbnailReady tells the
// rail to repaint that item's card. A file that is missing, unreadable or
// refused by the image folder leaves the card's placeholder and one log line.
// Main thread only; the loader may go away while loads are in flight.
class ThumbnailLoader : public QObject {
    Q_OBJECT
  public:
    // Reads a thumbnail file by its stored name; runs on a pool thread.
    using Decoder = std::function<std::optional<QImage>(const QString& fileName)>;

    // About 84 cards at a pixel ratio of 1, 21 at 2: two screens of the rail
    // at either, while a run through 300 image cards stays within 40 MB.
    static constexpr qint64 defaultCacheBytes = 12 * 1024 * 1024;
    // Loads decoding at once; the rest wait, newest first. A few keep the
    // rail fed while each decoder's buffers stay few.
    static constexpr int maxConcurrentLoads = 2;

    // Files of that images folder (the session's, which is not the default
    // one in the storage fallback), on the global thread pool.
    explicit ThumbnailLoader(const QString& imagesFolder, QObject* parent = nullptr);
    ThumbnailLoader(Decoder decoder, qint64 cacheBytes, QThreadPool* pool, QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // Thumbnails are made for this pixel ratio (the rail's screen); a cached
    // one of another size is loaded again.
    void setDevicePixelRatio(double ratio);
    QSize targetSize() const;

    // The item's thumbnail, or a null image while there is none: then a load
    // starts unless one is running or the last one failed (see
    // dropPendingRequests). Items other than images, and images without a
    // file name, never load.
    QImage thumbnail(const ClipboardItem& item);

    // The rail's cards now show other items: loads still running are
    // dropped when they finish (unless their item is asked for again), and
    // items whose load failed are tried again the next time they are asked for.
    void dropPendingRequests();

    // For tests and benchmarks.
    qint64 cachedBytes() const { return m_cache.totalCost(); }
    qint64 cacheLimit() const { return m_cache.maxCost(); }
    bool isCached(const QUuid& id) const { return m_cache.contains(id); }
    // Loads running or waiting for their turn.
    int runningLoads() const { return int(m_pending.size()); }

  signals:
    void thumbnailReady(const QUuid& itemID);

  private:
    struct Pending {
        quint64 token = 0;
        bool wanted = true;
        bool running = false;
        QString fileName;
    };
    struct Relay;

    void start(const ClipboardItem& item, const QString& fileName);
    void startWaitingLoads();
    void launch(const QUuid& itemID, quint64 token, const QString& fileName);
    void finish(const QUuid& id, quint64 token, const std::optional<QImage>& image);

    Decoder m_decoder;
    QThreadPool* m_pool;
    std::shared_ptr<Relay> m_relay;
    QCache<QUuid, QImage> m_cache;
    QHash<QUuid, Pending> m_pending;
    QList<QUuid> m_waiting;
    int m_running = 0;
    QSet<QUuid> m_failed;
    quint64 m_nextToken = 1;
    double m_ratio = 1;
};
