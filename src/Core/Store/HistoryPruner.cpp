/*
 * Deletes history rows and their image files on a pool of one thread, and each job opens its own
 * Database. prune() queues rows, and clearHistory() folds the queue into one clear request.
 * m_pending counts queued or in-flight rows plus one per clear, and a job starts only when that
 * count leaves zero. run() serves clears before rows, works in chunks of kChunk, and ends when its
 * own decrement returns the count to zero.
 */
#include "Core/Store/HistoryPruner.h"

#include "Core/Log.h"
#include "Core/Store/Database.h"
#include "Core/Store/DatabaseError.h"
#include "Core/Store/ImageStorage.h"

#include <QMutexLocker>

namespace {
// Rows per transaction: short enough that a capture waiting for the write
// lock is not kept long.
constexpr qsizetype kChunk = 400;

void log(const QString& message)
{
    Log::write(QStringLiteral("Kestrova HistoryStore: ") + message);
}

// Keeps only the rows that name an image or thumbnail file, as items holding just the id and the
// file names.
QList<ClipboardItem> withFiles(const QList<HistoryPruner::Row>& rows)
{
    QList<ClipboardItem> items;
    for (const HistoryPruner::Row& row : rows) {
        if (!row.imageFileName && !row.thumbFileName) continue;
        ClipboardItem item;
        item.id = row.id;
        item.imageFileName = row.imageFileName;
        item.thumbFileName = row.thumbFileName;
        items.append(item);
    }
    return items;
}
} // namespace

HistoryPruner::HistoryPruner(std::filesystem::path databaseDirectory, QString imagesDirectory)
    : m_databaseDirectory(std::move(databaseDirectory)), m_imagesDirectory(std::move(imagesDirectory))
{
    m_thread.setMaxThreadCount(1);
}

HistoryPruner::~HistoryPruner()
{
    finish();
}

void HistoryPruner::finish()
{
    // A running job stops taking chunks and drops the rest of its queue unpruned; clears still
    // run.
    m_stopping = true;
    m_thread.waitForDone();
}

void HistoryPruner::prune(const QList<Row>& rows)
{
    if (rows.isEmpty()) return;
    {
        const QMutexLocker locker(&m_mutex);
        m_queue.append(rows);
    }
    // Counted before the job starts, so isBusy() holds from this call on.
    if (m_pending.fetch_add(rows.size()) == 0) m_thread.start([this] { run(); });
}

void HistoryPruner::clearHistory(const QList<Row>& rows)
{
    qsizetype absorbed = 0;
    {
        const QMutexLocker locker(&m_mutex);
        // The clear deletes their rows too; their files go with its own.
        absorbed = m_queue.size();
        m_clearRows.append(m_queue);
        m_clearRows.append(rows);
        m_queue.clear();
        // m_clearRequests is what the next run takes. m_clears counts clears not yet finished and
        // keeps takeClearResult() silent until all are done, and resetting drops any earlier
        // result.
        ++m_clearRequests;
        ++m_clears;
        m_clearResult.reset();
    }
    // The count rises by one for the clear and falls by the absorbed rows. For example, with 3
    // queued rows and nothing else pending, the old value equals absorbed, 3 becomes 1, and a job
    // is started.
    if (m_pending.fetch_add(1 - absorbed) == absorbed) m_thread.start([this] { run(); });
}

void HistoryPruner::waitForDone()
{
    m_thread.waitForDone();
}

std::optional<HistoryPruner::ClearResult> HistoryPruner::takeClearResult()
{
    const QMutexLocker locker(&m_mutex);
    if (m_clears > 0) return std::nullopt;
    return std::exchange(m_clearResult, std::nullopt);
}

void HistoryPruner::clear(QList<Row> rows, int requests)
{
    using Outcome = ClearResult::Outcome;
    ClearResult result;
    QList<ClipboardItem> files;
    try {
        Database database(m_databaseDirectory);
        files = database.clearHistory();
    } catch (const DatabaseError& error) {
        result = {error.isBusy() ? Outcome::locked : Outcome::failed, error.message(), error.reason()};
    } catch (const std::exception& error) { // the folder is gone, or memory
        const QString message = QString::fromLocal8Bit(error.what());
        result = {Outcome::failed, message, message};
    }
    // Files go only with their rows: rows left behind still name them.
    if (result.outcome == Outcome::done) {
        files.append(withFiles(rows));
        if (!files.isEmpty()) ImageStorage::deleteFiles(files, m_imagesDirectory);
    }
    const QMutexLocker locker(&m_mutex);
    m_clearResult = std::move(result);
    // Settles every request this one clear served, since several requests can be merged into one
    // run.
    m_clears -= requests;
}

void HistoryPruner::run()
{
    // Opened for the first chunk, once per run.
    std::unique_ptr<Database> database;
    bool opened = false;
    for (;;) {
        QList<Row> chunk;
        QList<Row> clearRows;
        int clearRequests = 0;
        {
            const QMutexLocker locker(&m_mutex);
            // A pending clear comes first: no chunk is taken in the same pass, and the queued rows
            // are already in m_clearRows.
            clearRequests = std::exchange(m_clearRequests, 0);
            clearRows = std::exchange(m_clearRows, {});
            if (!clearRequests && !m_stopping) {
                chunk = m_queue.mid(0, kChunk);
                m_queue.remove(0, chunk.size());
            }
        }
        if (clearRequests) {
            clear(std::move(clearRows), clearRequests);
            // The clear counted as one; if it was the last thing pending the job ends, otherwise
            // it goes on to rows queued since.
            if (m_pending.fetch_sub(1) == 1) break;
            continue;
        }
        if (chunk.isEmpty()) break;
        // The open is tried once per run, so after a failure the later chunks are counted off
        // without deleting rows or files.
        if (!std::exchange(opened, true)) {
            try {
                database = std::make_unique<Database>(m_databaseDirectory);
            } catch (const DatabaseError& error) {
                log(QStringLiteral("failed to prune history: ") + error.message());
            } catch (const std::exception& error) { // the folder is gone
                log(QStringLiteral("failed to prune history: ") + QString::fromLocal8Bit(error.what()));
            }
        }
        QList<QUuid> ids;
        ids.reserve(chunk.size());
        for (const Row& row : std::as_const(chunk))
            ids.append(row.id);
        bool deleted = database != nullptr;
        if (database) {
            try {
                database->deleteItems(ids);
            } catch (const DatabaseError& error) {
                log(QStringLiteral("failed to prune history: ") + error.message());
                deleted = false;
            }
        }
        // Files go only with their rows: a row left behind still names them.
        const QList<ClipboardItem> files = withFiles(chunk);
        if (deleted && !files.isEmpty()) ImageStorage::deleteFiles(files, m_imagesDirectory);
        // fetch_sub returns the old count, so subtracting the chunk gives the new one; stopping
        // only at zero lets a later prune() find zero and start a job.
        const qsizetype left = m_pending.fetch_sub(chunk.size()) - chunk.size();
        if (left == 0) break;
    }
    // On shutdown, the rows never taken are removed from the count as well.
    if (m_stopping) {
        const QMutexLocker locker(&m_mutex);
        m_pending -= m_queue.size();
        m_queue.clear();
    }
}
