#include "Core/Capture/ImageCaptureQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

namespace ImageCaptureQueue {
namespace {

// Lives on the main thread and receives the main-thread parts. Going away, it
// waits for the jobs; their results are then dropped with it.
class Queue final : public QObject {
  public:
    explicit Queue(QObject* parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("local.kestrova.image-capture"));
        m_pool.setObjectName(objectName());
        m_pool.setMaxThreadCount(1);
    }
    ~Queue() override { m_pool.waitForDone(); }

    void submit(Job job)
    {
        m_pool.start([this, job = std::move(job)] {
            MainThreadPart part = job();
            if (part) QMetaObject::invokeMethod(this, std::move(part), Qt::QueuedConnection);
        });
    }

    void drain()
    {
        m_pool.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }

  private:
    QThreadPool m_pool;
};

QPointer<Queue>& instance()
{
    static QPointer<Queue> queue;
    return queue;
}

} // namespace

void submit(Job job)
{
    QPointer<Queue>& queue = instance();
    if (!queue) queue = new Queue(QCoreApplication::instance());
    queue->submit(std::move(job));
}

void drain()
{
    if (Queue* queue = instance()) queue->drain();
}

} // namespace ImageCaptureQueue
