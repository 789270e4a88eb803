#pragma once
#include "Core/Scheduler.h"

#include <QPointer>
#include <vector>

// Holds scheduled tasks until the test advances time. Tasks run in order of
// their due time, then of scheduling; a task whose context is gone is dropped.
class ManualScheduler final : public Scheduler {
  public:
    void schedule(int delayMs, QObject* context, std::function<void()> task) override;

    // Moves time forward and runs every task that falls due, including tasks
    // those tasks schedule within the window.
    void advance(int ms);
    // Runs everything already due (delay 0), as one main-loop turn would.
    void runDue() { advance(0); }
    std::size_t pendingCount() const { return m_tasks.size(); }
    qint64 elapsedMs() const { return m_now; }

  private:
    struct Task {
        qint64 due;
        quint64 sequence;
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> run;
    };
    std::vector<Task> m_tasks;
    qint64 m_now = 0;
    quint64 m_sequence = 0;
};
