/*
 * Runs passive checkpoints on a one-thread pool. The database's checkpoint callback calls
 * request(), which queues at most one run. run() opens its own connection to the same folder and
 * checkpoints without waiting on locks. Any failure is logged, not thrown.
 */
#include "Core/Store/WalCheckpointer.h"

#include "Core/Log.h"
#include "Core/Store/Database.h"

WalCheckpointer::WalCheckpointer(Database& database)
    : m_database(database), m_directory(database.filePath().parent_path())
{
    m_thread.setMaxThreadCount(1);
    m_database.setCheckpointRequest([this] { request(); });
}

WalCheckpointer::~WalCheckpointer()
{
    // The callback is cleared before waiting, so no new checkpoint is queued while the last one
    // finishes.
    m_database.setCheckpointRequest({});
    m_thread.waitForDone();
}

void WalCheckpointer::request()
{
    // One checkpoint waiting is enough: it copies whatever is in the log
    // when it runs.
    if (!m_requested.exchange(true)) m_thread.start([this] { run(); });
}

void WalCheckpointer::run()
{
    // Cleared before the work, so a request arriving during this checkpoint queues another run,
    // and that run copies what this one missed.
    m_requested = false;
    try {
        Database connection(m_directory);
        connection.setBusyTimeout(0);
        connection.checkpointPassive();
    } catch (const DatabaseError& error) {
        Log::write(QStringLiteral("Kestrova HistoryStore: checkpoint failed: ") + error.message());
    } catch (const std::filesystem::filesystem_error& error) {
        Log::write(QStringLiteral("Kestrova HistoryStore: checkpoint failed: ") + QString::fromLocal8Bit(error.what()));
    }
}
