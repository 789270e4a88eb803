#include "Core/Paste/ActivationWait.h"

#include "Core/Scheduler.h"
#include "Platform/WorkspaceNotificationCenter.h"

#include <memory>

void ActivationWait::start(const Environment& environment, Test test, int boundMs, QObject* context,
                           std::function<void()> task)
{
    // The watcher lives until the task has run, and dies with the context,
    // taking its connection and its bound with it.
    auto* watcher = new QObject(context);
    auto done = std::make_shared<bool>(false);
    auto finish = [watcher, done, task = std::move(task)] {
        if (*done) return;
        *done = true;
        // Before the task, which may take the context (and the watcher) with it.
        watcher->deleteLater();
        task();
    };
    QObject::connect(&environment.activations, &WorkspaceNotificationCenter::didActivateApplication, watcher,
                     [finish, test](const RunningApplication& application) {
                         if (test(application)) finish();
                     });
    const std::optional<RunningApplication> front = environment.workspace.frontmostApplication();
    environment.scheduler.schedule(front && test(*front) ? 0 : boundMs, watcher, finish);
}
