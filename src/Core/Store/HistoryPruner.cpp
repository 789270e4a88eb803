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
} // namespace

HistoryPruner::HistoryPruner(std::filesystem::path databaseDirectory, QString imagesDirectory)
    : m_databaseDirectory(std::move(databaseDirectory)), m_imagesDirectory(std::move(imagesDirectory))
{
    m_thread.setMaxThreadCount(1);
}

HistoryPruner::~HistoryPruner()
{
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

void HistoryPruner::waitForDone()
{
    m_thread.waitForDone();
}

void HistoryPruner::run()
{
    std::unique_ptr<Database> database;
    try {
        database = std::make_unique<Database>(m_databaseDirectory);
    } catch (const DatabaseError& error) {
        log(QStringLiteral("failed to prune history: ") + error.message());
    }
    while (!m_stopping) {
        QList<Row> chunk;
        {
            const QMutexLocker locker(&m_mutex);
            chunk = m_queue.mid(0, kChunk);
            m_queue.remove(0, chunk.size());
        }
        if (chunk.isEmpty()) break;
        QList<QUuid> ids;
        QList<ClipboardItem> withFiles;
        ids.reserve(chunk.size());
        for (const Row& row : std::as_const(chunk)) {
            ids.append(row.id);
            if (!row.imageFileName && !row.thumbFileName) continue;
            ClipboardItem item;
            item.id = row.id;
            item.imageFileName = row.imageFileName;
            item.thumbFileName = row.thumbFileName;
            withFiles.append(item);
        }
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
        if (deleted && !withFiles.isEmpty()) ImageStorage::deleteFiles(withFiles, m_imagesDirectory);
        const qsizetype left = m_pending.fetch_sub(chunk.size()) - chunk.size();
        if (left == 0) break;
    }
    if (m_stopping) {
        const QMutexLocker locker(&m_mutex);
        m_pending -= m_queue.size();
        m_queue.clear();
    }
}
