#pragma once
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <vector>

namespace SearchEngine {

// The search's own workers, so that slow jobs on the global pool (image
// loading) never hold a search up.
QThreadPool& searchThreads();

// Calls work(begin, end) over [0, count) in pieces of at most `piece`, on the
// search's workers when there is more than one piece, and returns once every
// piece is done. Pieces run in any order and at the same time: each may write
// only what belongs to its own range.
template <typename Work> void forEachPiece(qsizetype count, qsizetype piece, Work&& work)
{
    if (count <= piece) {
        if (count > 0) work(qsizetype(0), count);
        return;
    }
    std::vector<qsizetype> starts;
    starts.reserve(std::size_t((count + piece - 1) / piece));
    for (qsizetype begin = 0; begin < count; begin += piece)
        starts.push_back(begin);
    QtConcurrent::blockingMap(&searchThreads(), starts,
                              [&](const qsizetype& begin) { work(begin, std::min(count, begin + piece)); });
}

} // namespace SearchEngine
