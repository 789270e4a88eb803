#pragma once
#include <QObject>
#include <functional>

// "Later on the main thread": runs a task after a delay unless its context
// object is destroyed first. Injectable so that tests control the delays.
class Scheduler {
  public:
    virtual ~Scheduler() = default;
    virtual void schedule(int delayMs, QObject* context, std::function<void()> task) = 0;
};

// The real one: a single-shot timer on the main event loop.
class MainQueueScheduler final : public Scheduler {
  public:
    void schedule(int delayMs, QObject* context, std::function<void()> task) override;
    static MainQueueScheduler& shared();
};
