#include "Core/Capture/ImageCaptureQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

namespace ImageCaptureQueue {
namespace {

// Lives on the main thread and receives the main-thread parts. Going away, it
// cancels the jobs; their results are then dropped with it.
class Queue final : public QObject {
  public:
    explicit Queue(QObject* parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("local.kestrova.image-capture"));
        m_pool.setObjectName(objectName());
        m_pool.setMaxThreadCount(1);
    }
    ~Queue() override { stopJobs(); }

    void submit(Job job)
    {
        m_pool.start([this, job = std::move(job), stop = m_stop.get_token()] {
            MainThreadPart part = job(stop);
            if (part) QMetaObject::invokeMethod(this, std::move(part), Qt::QueuedConnection);
        });
    }

    void drain()
    {
        m_pool.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }

    void cancel()
    {
        stopJobs();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }

  private:
    void stopJobs()
    {
        m_stop.request_stop();
        m_pool.clear();
        m_pool.waitForDone();
        m_stop = std::stop_source();
    }

    QThreadPool m_pool;
    // Shared by the jobs handed in since the last cancel.
    std::stop_source m_stop;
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

void cancel()
{
    if (Queue* queue = instance()) queue->cancel();
}

} // namespace ImageCaptureQueue
