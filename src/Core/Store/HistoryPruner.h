#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <filesystem>
#include <optional>

// Deletes pruned history rows and their image files on a thread of its own,
// over a database connection of its own, a few hundred rows per
// transaction: a limit lowered far below the history (100,000 items down to
// 100) would otherwise hold the main thread for seconds, since every deleted
// page is overwritten (secure delete). The store has already dropped the
// items from memory. Captures on the main thread wait at most for one chunk.
// Clearing the history goes the same way: the rows, the compaction and the
// files; a clear that fails leaves the files, which its rows still name, and
// says why (clearResult), so that the store can ask again or tell the user.
class HistoryPruner {
  public:
    // What is left to remove of a pruned item.
    struct Row {
        QUuid id;
        std::optional<QString> imageFileName;
        std::optional<QString> thumbFileName;
    };

    // How the clears asked for ended: as the last of them did, since each
    // deletes every history row.
    struct ClearResult {
        enum class Outcome { done, locked, failed };
        Outcome outcome = Outcome::done;
        QString message; // the error's, for the log
        QString reason;  // SQLite's short description, for the user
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
    // go with it. When the rows cannot be deleted no file is.
    void clearHistory(const QList<Row>& rows);
    // Rows are queued or being deleted.
    bool isBusy() const { return m_pending.load() > 0; }
    // Once no clear asked for is waiting or running: how they ended, given
    // once; none before, and none when no clear was asked for since the last
    // answer.
    std::optional<ClearResult> takeClearResult();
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
    // Clears asked for and not ended yet, and how the last one ended.
    int m_clears = 0;                         // guarded by m_mutex
    std::optional<ClearResult> m_clearResult; // guarded by m_mutex
    // Rows queued or being deleted, plus one per clear asked for.
    std::atomic<qsizetype> m_pending{0};
    std::atomic<bool> m_stopping{false};
    QThreadPool m_thread;
};
