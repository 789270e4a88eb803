#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <filesystem>

// Deletes pruned history rows and their image files on a thread of its own,
// over a database connection of its own, a few hundred rows per
// transaction: a limit lowered far below the history (100,000 items down to
// 100) would otherwise hold the main thread for seconds, since every deleted
// page is overwritten (secure delete). The store has already dropped the
// items from memory. Captures on the main thread wait at most for one chunk.
// Clearing the history goes the same way: the rows, the compaction and the
// files.
class HistoryPruner {
  public:
    // What is left to remove of a pruned item.
    struct Row {
        QUuid id;
        std::optional<QString> imageFileName;
        std::optional<QString> thumbFileName;
    };

    HistoryPruner(std::filesystem::path databaseDirectory, QString imagesDirectory);
    // Stops after the chunk in progress; rows not reached stay in the file
    // and are pruned again by a later capture's limit. A clear asked for is
    // still done: nothing would do it again.
    ~HistoryPruner();
    HistoryPruner(const HistoryPruner&) = delete;
    HistoryPruner& operator=(const HistoryPruner&) = delete;

    // Queues the rows and their files.
    void prune(const QList<Row>& rows);
    // Deletes every history row (the pinboard copies stay), compacts the
    // file and deletes the image files that the deleted rows named, with
    // those of `rows` (the history the store held). Rows queued for pruning
    // go with it.
    void clearHistory(const QList<Row>& rows);
    // Rows are queued or being deleted.
    bool isBusy() const { return m_pending.load() > 0; }
    // A clear is asked for and its rows are not deleted yet: a history row
    // written now would be deleted with them.
    bool isClearing() const { return m_clears.load() > 0; }
    // Waits until every queued row is gone (tests, benchmarks).
    void waitForDone();
    // What the destructor does: stops after the chunk in progress (and any
    // clear asked for) and waits.
    void finish();

  private:
    void run();
    void clear(QList<Row> rows, int requests);

    std::filesystem::path m_databaseDirectory;
    QString m_imagesDirectory;
    QMutex m_mutex;
    QList<Row> m_queue;      // guarded by m_mutex
    QList<Row> m_clearRows;  // guarded by m_mutex
    int m_clearRequests = 0; // guarded by m_mutex
    // Rows queued or being deleted, plus one per clear asked for.
    std::atomic<qsizetype> m_pending{0};
    std::atomic<int> m_clears{0};
    std::atomic<bool> m_stopping{false};
    QThreadPool m_thread;
};
