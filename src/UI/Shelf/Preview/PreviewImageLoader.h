#pragma once
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// Loads the preview's full-size image on the thread pool: the file is read
// and scaled down there to the size it is shown at, so the main thread only
// draws it. A load that has not begun reading when another item is asked for
// reads nothing; each result names the item it was started for, and the
// overlay drops results for any other. Main thread
// only; the loader may go away while loads are in flight.
class PreviewImageLoader : public QObject {
    Q_OBJECT
  public:
    // Reads an image file by its stored name; runs on a pool thread.
    using Decoder = std::function<std::optional<QImage>(const QString& fileName)>;

    // The folder's full-size file, else the thumbnail fallback of the same
    // name, on the global thread pool.
    explicit PreviewImageLoader(const QString& imagesFolder, QObject* parent = nullptr);
    PreviewImageLoader(Decoder decoder, QThreadPool* pool, QObject* parent = nullptr);
    ~PreviewImageLoader() override;

    // `bound` in device pixels; an empty bound keeps the image's size.
    void load(const QUuid& itemID, const QString& fileName, const QSize& bound);

    // The image scaled to fit inside the bound, never enlarged.
    static QImage fitted(const QImage& image, const QSize& bound);

  signals:
    // A null image when the file could not be read.
    void finished(const QUuid& itemID, const QString& fileName, const QImage& image);

  private:
    struct Relay;
    Decoder m_decoder;
    QThreadPool* m_pool;
    std::shared_ptr<Relay> m_relay;
};
