#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QList>
#include <QMutex>
#include <atomic>
#include <stop_token>
#include <thread>

namespace SearchEngine {

class SearchFieldCache;

// Builds the search's fields of every item of a list on a thread of its own,
// so that the first search finds them ready; a search meanwhile waits for
// the cache's lock. While it runs it holds a share of the list: whoever
// changes the list stops it first, or the change would copy every item. It
// works in slices and looks for a stop between them, so a stop waits for one
// slice at most (a few milliseconds while it waits for the cache's lock).
// What it built stays in the cache (entries are kept by id): started again
// over the changed list, it builds only what is missing.
class SearchWarmUp {
  public:
    // Fills the cache the program's searches share.
    SearchWarmUp();
    // Fills a cache of one's own, which is used under `lock` (tests, benchmarks).
    SearchWarmUp(SearchFieldCache& cache, QMutex& lock);
    // Stops it.
    ~SearchWarmUp();
    SearchWarmUp(const SearchWarmUp&) = delete;
    SearchWarmUp& operator=(const SearchWarmUp&) = delete;

    // Items made ready between two looks for a stop.
    static constexpr qsizetype kSlice = 8192;

    // Builds the fields of these items, after stopping the warm-up under way.
    void start(const QList<ClipboardItem>& items);
    // Returns once the warm-up holds no share of its list: true when it was
    // stopped before it covered its list (start it again to finish it).
    bool stop();
    // Returns once the warm-up has covered its list (or was stopped).
    void waitForDone();

  private:
    static constexpr int kLockPollMs = 2;

    void run(std::stop_token stop, QList<ClipboardItem> items);

    SearchFieldCache& m_cache;
    QMutex& m_lock;
    std::atomic<bool> m_finished = true;
    std::jthread m_thread;
};

} // namespace SearchEngine
