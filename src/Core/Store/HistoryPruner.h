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
    // and are pruned again by a later capture's limit.
    ~HistoryPruner();
    HistoryPruner(const HistoryPruner&) = delete;
    HistoryPruner& operator=(const HistoryPruner&) = delete;

    // Queues the rows and their files.
    void prune(const QList<Row>& rows);
    // Rows are queued or being deleted.
    bool isBusy() const { return m_pending.load() > 0; }
    // Waits until every queued row is gone (tests, benchmarks).
    void waitForDone();

  private:
    void run();

    std::filesystem::path m_databaseDirectory;
    QString m_imagesDirectory;
    QMutex m_mutex;
    QList<Row> m_queue; // guarded by m_mutex
    std::atomic<qsizetype> m_pending{0};
    std::atomic<bool> m_stopping{false};
    QThreadPool m_thread;
};
