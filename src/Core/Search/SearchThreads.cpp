/*
 * Holds the search's own thread pool, created on first call.
 */
#include "Core/Search/SearchThreads.h"

namespace SearchEngine {

namespace {
Q_GLOBAL_STATIC(QThreadPool, threads)
} // namespace

QThreadPool& searchThreads()
{
    return *threads();
}

} // namespace SearchEngine
