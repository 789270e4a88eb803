/*
 * Runs scheduled tasks on a virtual clock that moves only in advance(), by due time and then by
 * scheduling order.
 */
#include "Platform/Fake/ManualScheduler.h"

#include <algorithm>

void ManualScheduler::schedule(int delayMs, QObject* context, std::function<void()> task)
{
    m_tasks.push_back(Task{m_now + std::max(0, delayMs), m_sequence++, context, context != nullptr, std::move(task)});
}

void ManualScheduler::advance(int ms)
{
    const qint64 target = m_now + std::max(0, ms);
    for (;;) {
        auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        if (next == m_tasks.end() || next->due > target) break;
        Task task = std::move(*next);
        m_tasks.erase(next);
        // Time steps to each task's due time before it runs, so a task scheduled from inside
        // counts its delay from there: A due at 10 scheduling B with 5 makes B due at 15, which
        // advance(20) also runs.
        m_now = std::max(m_now, task.due);
        if (task.hadContext && !task.context) continue;
        task.run();
    }
    m_now = target;
}
