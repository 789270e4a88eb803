/*
 * Hands each task to a one-shot Qt timer; destroying the context object cancels it.
 */
#include "Core/Scheduler.h"

#include <QTimer>

void MainQueueScheduler::schedule(int delayMs, QObject* context, std::function<void()> task)
{
    QTimer::singleShot(delayMs, context, std::move(task));
}

MainQueueScheduler& MainQueueScheduler::shared()
{
    static MainQueueScheduler scheduler;
    return scheduler;
}
