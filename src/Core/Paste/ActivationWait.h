#pragma once
#include "Platform/Workspace.h"

#include <QObject>
#include <functional>

class Scheduler;
class WorkspaceNotificationCenter;

// Waits for another application to come forward, for as long as it takes
// and no longer than a bound: the task runs once, on the main thread, as
// soon as the frontmost application passes the test (on the next turn when
// it already does), or when the bound is up, whichever comes first. It never
// runs once the context is gone.
class ActivationWait {
  public:
    using Test = std::function<bool(const RunningApplication&)>;

    struct Environment {
        Workspace& workspace;
        WorkspaceNotificationCenter& activations;
        Scheduler& scheduler;
    };

    static void start(const Environment& environment, Test test, int boundMs, QObject* context,
                      std::function<void()> task);
};
