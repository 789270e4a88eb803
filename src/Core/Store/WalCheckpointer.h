#pragma once
#include <QThreadPool>
#include <atomic>
#include <filesystem>

class Database;

// Copies the write-ahead log back into the database file on a thread and a
// connection of its own once the store's commits have made the log long.
// SQLite would otherwise do it at the end of the commit that crossed the
// threshold, on the main thread: after a 4 MiB capture that is over a
// thousand pages copied and two syncs, about 28 ms here and more on a busy
// disk, on every such capture. The checkpoint is passive: it neither waits
// for a lock nor holds up a writer, and what it cannot copy now the next
// one does.
class WalCheckpointer {
  public:
    explicit WalCheckpointer(Database& database);
    // Gives the checkpoints back to the database's own commits and waits for
    // the one under way.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Waits until the checkpoints asked for so far have ended (tests).
    void waitForDone() { m_thread.waitForDone(); }

  private:
    // On the committing thread.
    void request();
    void run();

    Database& m_database;
    std::filesystem::path m_directory;
    std::atomic<bool> m_requested{false};
    QThreadPool m_thread;
};
