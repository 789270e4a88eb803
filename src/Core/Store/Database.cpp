// Database: opening the file, its schema, transactions and writes.
#include "Core/Store/Database.h"

#include "Core/Log.h"
#include "Core/Models/UuidText.h"
#include "Core/Store/ItemIds.h"
#include "Core/Store/ItemRow.h"
#include "Core/Store/PrivateDirectory.h"
#include "Core/Store/Statement.h"

#include <QThread>
#include <sqlite3.h>

namespace {

const char* const kCreateItems = R"(CREATE TABLE IF NOT EXISTS items (
    id TEXT PRIMARY KEY NOT NULL,
    kind TEXT NOT NULL,
    plain_text TEXT,
    rtf_data BLOB,
    html_string TEXT,
    image_file TEXT,
    thumb_file TEXT,
    file_paths TEXT NOT NULL DEFAULT '[]',
    color_hex TEXT,
    url_string TEXT,
    source_bundle_id TEXT,
    source_app_name TEXT,
    created_at REAL NOT NULL,
    char_count INTEGER,
    pixel_width INTEGER,
    pixel_height INTEGER,
    byte_count INTEGER NOT NULL DEFAULT 0,
    pinboard_id TEXT,
    sort_order REAL NOT NULL DEFAULT 0
);)";

const char* const kCreatePinboards = R"(CREATE TABLE IF NOT EXISTS pinboards (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    color_name TEXT NOT NULL,
    sort_order REAL NOT NULL DEFAULT 0
);)";

const char* const kCreateCreatedAtIndex = "CREATE INDEX IF NOT EXISTS idx_items_created_at ON items(created_at DESC);";
const char* const kCreatePinboardIndex =
    "CREATE INDEX IF NOT EXISTS idx_items_pinboard ON items(pinboard_id, sort_order DESC);";

constexpr int kSchemaVersion = 1;
constexpr qsizetype kDeleteChunk = 400;

void refuseAbridged(const ClipboardItem& item)
{
    if (item.abridged) throw DatabaseError::abridgedItem(UuidText::format(item.id));
}

} // namespace

Database::Database(const std::filesystem::path& directory)
{
    // Folders by their real path: a linked home or data folder is an ordinary
    // place, and the no-link open below then refuses only a link in place of
    // the file itself. Folders still to be made keep their names.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::absolute(directory));
    PrivateDirectory::create(folder);
    m_filePath = folder / fileName;
    PrivateDirectory::createPrivateFile(m_filePath);
    // SQLite gives its companion files the database's mode, so those of an
    // earlier run are tightened along with it.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        PrivateDirectory::tighten(m_filePath.string() + suffix);

    // A link in place of the file would put the history wherever it points
    // (SQLite refuses a link anywhere in the path, so the folders are resolved
    // above).
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(
        m_filePath.c_str(), &handle,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (result != SQLITE_OK || !handle) {
        const QString message =
            handle ? sqliteMessage(handle) : QStringLiteral("sqlite3_open_v2 status ") + QString::number(result);
        if (handle) sqlite3_close_v2(handle);
        throw DatabaseError::openFailed(QString::fromStdString(m_filePath.string()), message);
    }
    // SQLite opens a file it may not write read-only, without an error: every
    // later write would fail. Such a file is no usable store.
    if (sqlite3_db_readonly(handle, "main") == 1) {
        sqlite3_close_v2(handle);
        throw DatabaseError::openFailed(QString::fromStdString(m_filePath.string()),
                                        QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)));
    }
    m_handle = handle;
    sqlite3_busy_timeout(m_handle, 3000);
    m_parallelLoadThreads = std::min(QThread::idealThreadCount(), parallelLoadThreads);

    try {
        // The version is read before anything writes to the file (switching
        // the journal mode does), so a newer file is refused untouched.
        const int version = currentSchemaVersion();
        if (version > kSchemaVersion) throw DatabaseError::unsupportedSchemaVersion(version);
        configure();
        migrate(version);
    } catch (...) {
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
        throw;
    }
}

Database::~Database()
{
    if (m_handle) sqlite3_close_v2(m_handle);
}

void Database::configure()
{
    Statement journal(m_handle, QStringLiteral("PRAGMA journal_mode = WAL;"));
    journal.step(); // a row or the end; the reported mode does not matter
    execute(QStringLiteral("PRAGMA synchronous = NORMAL;"));
    execute(QStringLiteral("PRAGMA temp_store = MEMORY;"));
    execute(QStringLiteral("PRAGMA secure_delete = ON;"));
}

void Database::setCheckpointRequest(std::function<void()> request)
{
    m_checkpointRequest = std::move(request);
    if (!m_checkpointRequest) {
        sqlite3_wal_autocheckpoint(m_handle, walCheckpointPages);
        return;
    }
    // Replaces SQLite's automatic checkpoint, which is a hook of its own.
    sqlite3_wal_hook(
        m_handle,
        [](void* self, sqlite3*, const char*, int pages) {
            const Database* database = static_cast<const Database*>(self);
            if (pages >= walCheckpointPages && database->m_checkpointRequest) database->m_checkpointRequest();
            return SQLITE_OK;
        },
        this);
}

void Database::checkpointPassive()
{
    // Busy only means that another connection checkpoints just now.
    const int result = sqlite3_wal_checkpoint_v2(m_handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (result != SQLITE_OK && result != SQLITE_BUSY)
        throw DatabaseError::stepFailed(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE);"), sqliteMessage(m_handle),
                                        sqlite3_extended_errcode(m_handle));
}

int Database::currentSchemaVersion()
{
    Statement s(m_handle, QStringLiteral("PRAGMA user_version;"));
    if (!s.step()) return 0;
    return int(s.int64(0));
}

void Database::migrate(int version)
{
    execute(QString::fromUtf8(kCreateItems));
    execute(QString::fromUtf8(kCreatePinboards));
    execute(QString::fromUtf8(kCreateCreatedAtIndex));
    execute(QString::fromUtf8(kCreatePinboardIndex));
    if (version != kSchemaVersion) {
        execute(QStringLiteral("PRAGMA user_version = ") + QString::number(kSchemaVersion) + QStringLiteral(";"));
    }
}

void Database::execute(const QString& sql)
{
    char* error = nullptr;
    const int result = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : sqliteMessage(m_handle);
        sqlite3_free(error);
        throw DatabaseError::executeFailed(sql, message, sqlite3_extended_errcode(m_handle));
    }
    sqlite3_free(error);
}

void Database::setParallelLoad(qint64 minimumRows, int threads, std::function<void()> onReadsBegun)
{
    m_parallelLoadRows = minimumRows;
    m_parallelLoadThreads = threads;
    m_onParallelReadsBegun = std::move(onReadsBegun);
}

void Database::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_handle, milliseconds);
}

int Database::changes() const
{
    return sqlite3_changes(m_handle);
}

template <typename Body> auto Database::inTransaction(Body body)
{
    execute(QStringLiteral("BEGIN IMMEDIATE TRANSACTION;"));
    try {
        auto result = body();
        execute(QStringLiteral("COMMIT TRANSACTION;"));
        return result;
    } catch (...) {
        try {
            execute(QStringLiteral("ROLLBACK TRANSACTION;"));
        } catch (const DatabaseError& rollbackError) {
            Log::write(QStringLiteral("[Kestrova] Rollback failed: ") + rollbackError.message());
        }
        throw;
    }
}

std::optional<ClipboardItem> Database::loadItem(const QUuid& id)
{
    QList<ClipboardItem> rows = fetchItems(QStringLiteral("WHERE id = ?1"), QString(),
                                           [&](Statement& s) { s.bindText(1, UuidText::format(id)); });
    if (rows.isEmpty()) return std::nullopt;
    return std::move(rows.first());
}

void Database::insertItemRow(const ClipboardItem& item)
{
    QStringList placeholders;
    for (int i = 1; i <= 19; ++i)
        placeholders << QStringLiteral("?%1").arg(i);
    Statement s(m_handle, QStringLiteral("INSERT OR REPLACE INTO items (") + ItemRow::columns +
                              QStringLiteral(")\nVALUES (") + placeholders.join(QStringLiteral(", ")) +
                              QStringLiteral(");"));
    ItemRow::bind(item, s);
    s.run();
}

void Database::insert(const ClipboardItem& item)
{
    refuseAbridged(item);
    insertItemRow(item);
}

void Database::update(const ClipboardItem& item)
{
    refuseAbridged(item);
    QStringList assignments;
    const QStringList columns = ItemRow::columns.split(QStringLiteral(", "));
    for (qsizetype i = 0; i < columns.size(); ++i)
        assignments << columns[i] + QStringLiteral(" = ?%1").arg(i + 1);
    Statement s(m_handle, QStringLiteral("UPDATE items SET ") + assignments.join(QStringLiteral(", ")) +
                              QStringLiteral(" WHERE id = ?20;"));
    ItemRow::bind(item, s);
    s.bindText(20, UuidText::format(item.id));
    s.run();
    if (changes() == 0) insertItemRow(item);
}

void Database::insertPinboardRow(const Pinboard& pinboard)
{
    Statement s(m_handle, QStringLiteral("INSERT OR REPLACE INTO pinboards (id, name, color_name, sort_order)\n"
                                         "VALUES (?1, ?2, ?3, ?4);"));
    s.bindText(1, UuidText::format(pinboard.id));
    s.bindText(2, pinboard.name);
    s.bindText(3, pinboard.colorName);
    s.bindDouble(4, pinboard.sortOrder);
    s.run();
}

void Database::insert(const Pinboard& pinboard)
{
    insertPinboardRow(pinboard);
}

void Database::update(const Pinboard& pinboard)
{
    Statement s(m_handle,
                QStringLiteral("UPDATE pinboards SET name = ?1, color_name = ?2, sort_order = ?3 WHERE id = ?4;"));
    s.bindText(1, pinboard.name);
    s.bindText(2, pinboard.colorName);
    s.bindDouble(3, pinboard.sortOrder);
    s.bindText(4, UuidText::format(pinboard.id));
    s.run();
    if (changes() == 0) insertPinboardRow(pinboard);
}

QList<ClipboardItem> Database::pruneHistory(qint64 keepingLatest)
{
    if (keepingLatest <= 0) return {};
    return inTransaction([&] {
        // The usual answer is that nothing is over the limit, and finding
        // that out must not visit every row: SQLite counts a whole table from
        // its b-tree pages, and the pinboard copies are a short range of
        // idx_items_pinboard.
        const auto count = [&](const QString& sql) {
            Statement s(m_handle, sql);
            return s.step() ? s.int64(0) : qint64(0);
        };
        const qint64 historyCount = count(QStringLiteral("SELECT count(*) FROM items;")) -
                                    count(QStringLiteral("SELECT count(*) FROM items WHERE pinboard_id IS NOT NULL;"));
        if (historyCount <= keepingLatest) return QList<ClipboardItem>();
        // The rows beyond the newest `keepingLatest` are the oldest
        // `historyCount - keepingLatest`: walking idx_items_created_at from
        // the old end reads only those (and any older pinboard copies), where
        // skipping the newest ones with OFFSET would visit every entry.
        QList<ClipboardItem> pruned =
            fetchItems(QStringLiteral("WHERE rowid IN (SELECT rowid FROM items INDEXED BY idx_items_created_at "
                                      "WHERE pinboard_id IS NULL ORDER BY created_at ASC LIMIT ?1)"),
                       QStringLiteral("ORDER BY created_at DESC"),
                       [&](Statement& s) { s.bindInt64(1, historyCount - keepingLatest); });
        if (!pruned.isEmpty()) deleteItemsWithoutTransaction(idsOf(pruned));
        return pruned;
    });
}

void Database::deleteItems(const QList<QUuid>& ids)
{
    if (ids.isEmpty()) return;
    inTransaction([&] {
        deleteItemsWithoutTransaction(ids);
        return true;
    });
}

void Database::deleteItemsWithoutTransaction(const QList<QUuid>& ids)
{
    for (qsizetype start = 0; start < ids.size(); start += kDeleteChunk) {
        const qsizetype count = std::min(kDeleteChunk, ids.size() - start);
        QStringList placeholders;
        for (qsizetype i = 0; i < count; ++i)
            placeholders << QStringLiteral("?");
        Statement s(m_handle, QStringLiteral("DELETE FROM items WHERE id IN (") +
                                  placeholders.join(QStringLiteral(", ")) + QStringLiteral(");"));
        for (qsizetype i = 0; i < count; ++i)
            s.bindText(int(i + 1), UuidText::format(ids[start + i]));
        s.run();
    }
}

QList<ClipboardItem> Database::clearHistory()
{
    const auto cleared = inTransaction([&] {
        // Only image items name files; their kind and names are short
        // columns, so no text of the history is read.
        QList<ClipboardItem> withFiles;
        Statement s(m_handle, QStringLiteral("SELECT id, kind, image_file, thumb_file FROM items "
                                             "WHERE pinboard_id IS NULL;"));
        bool any = false;
        while (s.step()) {
            any = true;
            if (s.isNull(2) && s.isNull(3)) continue;
            const std::optional<QString> idText = s.text(0);
            const std::optional<QUuid> id = idText ? UuidText::parse(*idText) : std::nullopt;
            withFiles.resize(withFiles.size() + 1);
            ClipboardItem& item = withFiles.last();
            item.id = id.value_or(QUuid());
            item.kind = ItemKinds::fromRawValue(s.text(1).value_or(QString())).value_or(ItemKind::image);
            item.imageFileName = s.text(2);
            item.thumbFileName = s.text(3);
        }
        if (any) Statement(m_handle, QStringLiteral("DELETE FROM items WHERE pinboard_id IS NULL;")).run();
        return std::pair(any, withFiles);
    });
    if (cleared.first) {
        try {
            execute(QStringLiteral("VACUUM;"));
            execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
        } catch (const DatabaseError& error) {
            Log::write(QStringLiteral("[Kestrova] Could not compact the database after clearing history: ") +
                       error.message());
        }
    }
    return cleared.second;
}

QList<ClipboardItem> Database::deletePinboard(const QUuid& id)
{
    const QString idText = UuidText::format(id);
    return inTransaction([&] {
        QList<ClipboardItem> items = fetchItems(QStringLiteral("WHERE pinboard_id = ?1"),
                                                QStringLiteral("ORDER BY sort_order DESC, created_at DESC"),
                                                [&](Statement& s) { s.bindText(1, idText); });
        Statement deleteItems(m_handle, QStringLiteral("DELETE FROM items WHERE pinboard_id = ?1;"));
        deleteItems.bindText(1, idText);
        deleteItems.run();
        Statement deleteBoard(m_handle, QStringLiteral("DELETE FROM pinboards WHERE id = ?1;"));
        deleteBoard.bindText(1, idText);
        deleteBoard.run();
        return items;
    });
}
