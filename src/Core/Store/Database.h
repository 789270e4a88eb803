#pragma once
#include "Core/Models/ClipboardItem.h"
#include "Core/Models/Pinboard.h"
#include "Core/Store/DatabaseError.h"

#include <QList>
#include <QUuid>
#include <filesystem>
#include <functional>

struct sqlite3;
class Statement;

// The SQLite store of every history item and pinboard. Every operation is
// synchronous on the caller's thread and either completes or throws a
// DatabaseError (std::filesystem::filesystem_error when the folder cannot be
// created). It keeps nothing in memory.
class Database {
  public:
    struct Contents {
        QList<ClipboardItem> items; // newest first
        QList<Pinboard> pinboards;  // by sort order, then name
    };

    static constexpr const char* fileName = "kestrova.sqlite3";
    // From this many items on, loadAll() reads the history on several
    // threads at once (at most this many), each a range of created_at on a
    // read-only connection of its own: the launch waits for it.
    static constexpr qint64 parallelLoadRows = 4000;
    static constexpr int parallelLoadThreads = 4;

    explicit Database(const std::filesystem::path& directory);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& filePath() const { return m_filePath; }
    // The open connection, for diagnostics and tests; owned by this object.
    sqlite3* handle() const { return m_handle; }
    // How long a statement waits for another connection's lock before it
    // fails as busy (DatabaseError::isBusy); 3000 ms after opening.
    void setBusyTimeout(int milliseconds);
    // From now on a commit that leaves the write-ahead log at least
    // walCheckpointPages long calls the request, on the committing thread,
    // instead of copying the log back into the file itself (SQLite's
    // automatic checkpoint); no request puts the automatic checkpoint back.
    void setCheckpointRequest(std::function<void()> request);
    static constexpr int walCheckpointPages = 1000; // SQLite's own threshold
    // Copies what it can of the write-ahead log into the file, without
    // waiting for any lock.
    void checkpointPassive();
    // For tests: from how many items on loadAll() reads on how many threads,
    // and what runs once every thread has begun its read, before loadAll()
    // checks that no other connection committed in the meantime.
    void setParallelLoad(qint64 minimumRows, int threads, std::function<void()> onReadsBegun = {});

    // Long items come abridged (ClipboardItem::abridged): a text longer
    // than the search reads keeps only the start the search reads, an HTML or
    // RTF payload over AbridgedContent::maxPayloadBytes is left out. Every
    // other column is read whole.
    Contents loadAll();
    // The whole row with that id, or none.
    std::optional<ClipboardItem> loadItem(const QUuid& id);
    // Writing an abridged item would store part of its content over the
    // whole: both refuse it with DatabaseError::abridgedItem.
    void insert(const ClipboardItem& item);
    void update(const ClipboardItem& item);
    void insert(const Pinboard& pinboard);
    void update(const Pinboard& pinboard);
    // Deletes every history row beyond the newest `count`; returns them, newest first.
    QList<ClipboardItem> pruneHistory(qint64 keepingLatest);
    void deleteItems(const QList<QUuid>& ids);
    // Deletes every history row (pinboard rows stay) and compacts the file;
    // returns the deleted rows that named image files, in no order, with
    // only their id, kind and file names read: what deleting needs (the
    // texts of 100,000 rows would be read for nothing).
    QList<ClipboardItem> clearHistory();
    // Deletes the pinboard and its items; returns the items.
    QList<ClipboardItem> deletePinboard(const QUuid& id);

  private:
    // Places left free before the loaded history, which is newest first: the
    // copies captured after a launch go in front of it without moving the
    // 100,000 items into a new block. QList keeps the room of items removed
    // from its front.
    static constexpr qsizetype roomForCaptures = 256;

    using Binder = std::function<void(Statement&)>;

    std::function<void()> m_checkpointRequest;

    void configure();
    int currentSchemaVersion();
    void migrate(int version);
    void execute(const QString& sql);
    QList<ClipboardItem> fetchItems(const QString& whereClause, const QString& orderClause, const Binder& bind = {},
                                    bool abridged = false);
    QString launchColumns();
    QList<ClipboardItem> loadHistory();
    std::optional<QList<ClipboardItem>> loadHistoryInRanges(int threads);
    qint64 dataVersion();
    void deleteItemsWithoutTransaction(const QList<QUuid>& ids);
    void insertItemRow(const ClipboardItem& item);
    void insertPinboardRow(const Pinboard& pinboard);
    int changes() const;
    template <typename Body> auto inTransaction(Body body);

    sqlite3* m_handle = nullptr;
    std::filesystem::path m_filePath;
    qint64 m_parallelLoadRows = parallelLoadRows;
    int m_parallelLoadThreads = parallelLoadThreads;
    std::function<void()> m_onParallelReadsBegun;
};
