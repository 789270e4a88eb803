#include "Core/Search/SearchWarmUp.h"

#include "Core/Search/SearchFieldCache.h"

#include <QScopeGuard>
#include <algorithm>
#include <numeric>
#include <vector>

namespace SearchEngine {

SearchWarmUp::SearchWarmUp() : SearchWarmUp(sharedCache().cache, sharedCache().mutex) {}

SearchWarmUp::SearchWarmUp(SearchFieldCache& cache, QMutex& lock) : m_cache(cache), m_lock(lock) {}

SearchWarmUp::~SearchWarmUp()
{
    stop();
}

void SearchWarmUp::start(const QList<ClipboardItem>& items)
{
    stop();
    m_finished = false;
    m_thread =
        std::jthread([this](std::stop_token stop, QList<ClipboardItem> list) { run(stop, std::move(list)); }, items);
}

bool SearchWarmUp::stop()
{
    if (!m_thread.joinable()) return false;
    m_thread.request_stop();
    m_thread.join();
    return !m_finished;
}

void SearchWarmUp::waitForDone()
{
    if (m_thread.joinable()) m_thread.join();
}

void SearchWarmUp::run(std::stop_token stop, QList<ClipboardItem> items)
{
    // A search on another thread may hold the lock for long: the wait looks
    // for a stop every few milliseconds, so a stop never waits for a search.
    while (!m_lock.tryLock(kLockPollMs)) {
        if (stop.stop_requested()) return;
    }
    const auto unlock = qScopeGuard([this] { m_lock.unlock(); });
    if (stop.stop_requested()) return;
    m_cache.beginSearch(items);
    std::vector<qsizetype> slice;
    qsizetype begin = 0;
    for (; begin < items.size() && !stop.stop_requested(); begin += kSlice) {
        slice.resize(std::size_t(std::min(kSlice, items.size() - begin)));
        std::iota(slice.begin(), slice.end(), begin);
        m_cache.prepare(slice);
    }
    m_cache.endSearch();
    m_finished = begin >= items.size();
    // The share of the list goes with `items` when this returns, before the
    // thread ends and join() returns.
}

} // namespace SearchEngine
