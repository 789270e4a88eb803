// Database: reading rows, whole items by a clause and the history at
// launch, on one connection or, for a long history, on several at once.
#include "Core/Store/Database.h"

#include "Core/Log.h"
#include "Core/Models/UuidText.h"
#include "Core/Store/ItemRow.h"
#include "Core/Store/Statement.h"

#include <atomic>
#include <cstring>
#include <latch>
#include <memory>
#include <sqlite3.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using ItemRow::LaunchRead;

using Value = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;

// One range of created_at values in a parallel read of the history: rows
// newer than none or at most `newest`, and older than `older` or none.
struct LaunchRange {
    const sqlite3_value* newest = nullptr;
    const sqlite3_value* older = nullptr;
    qint64 first = 0; // where its items go in the list
    qint64 rows = 0;  // counted on the main connection
    // What its reading gave.
    qint64 kept = 0;
    QStringList heldLines;
    std::optional<QString> failure;

    QString whereClause() const
    {
        QStringList terms;
        if (newest) terms << QStringLiteral("created_at <= ?1");
        if (older) terms << QStringLiteral("created_at > ?2");
        return terms.isEmpty() ? QString() : QStringLiteral("WHERE ") + terms.join(QStringLiteral(" AND "));
    }

    void bind(Statement& s) const
    {
        if (newest) s.bindValue(1, newest);
        if (older) s.bindValue(2, older);
    }
};

// Whether two values of created_at are the same (index order makes equal
// values neighbours, so only neighbours are compared).
bool sameValue(const sqlite3_value* a, const sqlite3_value* b)
{
    auto* x = const_cast<sqlite3_value*>(a);
    auto* y = const_cast<sqlite3_value*>(b);
    const int type = sqlite3_value_type(x);
    if (type != sqlite3_value_type(y)) return false;
    if (type == SQLITE_INTEGER) return sqlite3_value_int64(x) == sqlite3_value_int64(y);
    if (type == SQLITE_FLOAT) return sqlite3_value_double(x) == sqlite3_value_double(y);
    const void* bytesX = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(x)) : sqlite3_value_blob(x);
    const void* bytesY = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(y)) : sqlite3_value_blob(y);
    const int size = sqlite3_value_bytes(x);
    return size == sqlite3_value_bytes(y) && (size == 0 || std::memcmp(bytesX, bytesY, std::size_t(size)) == 0);
}

// Reads one range on a read-only connection of its own into items
// [first, first + rows), counting `begun` down once its read transaction
// holds its snapshot (or it failed). Stops early when `stop` is set.
void readRange(const char* file, const QString& sql, LaunchRange& range, ClipboardItem* items, std::latch& begun,
               const std::atomic<bool>& stop)
{
    bool counted = false;
    const auto countDown = [&] {
        if (!counted) begun.count_down();
        counted = true;
    };
    sqlite3* db = nullptr;
    // Never created, and never through a link: the very file the main
    // connection opened. Used by this thread alone.
    const int opened =
        sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> connection(db, &sqlite3_close_v2);
    try {
        if (opened != SQLITE_OK) throw DatabaseError::openFailed(QString::fromUtf8(file), sqliteMessage(db));
        // Each row is read once, in order: a page cache would only hold
        // memory that the launch keeps.
        Statement(db, QStringLiteral("PRAGMA cache_size = -64;")).run();
        Statement s(db, sql);
        range.bind(s);
        LaunchRead launch(db, &range.heldLines);
        bool row = s.step();
        countDown();
        qint64 seen = 0;
        for (; row && !stop.load(std::memory_order_relaxed); row = s.step()) {
            // More rows than counted: not the history the ranges were taken from.
            if (++seen > range.rows) break;
            if (ItemRow::decode(s, &launch, items[range.first + range.kept])) ++range.kept;
        }
        if (seen != range.rows && !stop) range.failure = QStringLiteral("the rows of a range changed");
    } catch (const DatabaseError& error) {
        range.failure = error.message();
    } catch (const std::exception& error) {
        range.failure = QString::fromUtf8(error.what());
    }
    countDown();
}

} // namespace

QString Database::launchColumns()
{
    Statement encoding(m_handle, QStringLiteral("PRAGMA encoding;"));
    return ItemRow::abridgedColumns(encoding.step() && encoding.utf8(0) == QByteArrayView("UTF-8"));
}

qint64 Database::dataVersion()
{
    Statement s(m_handle, QStringLiteral("PRAGMA data_version;"));
    return s.step() ? s.int64(0) : 0;
}

QList<ClipboardItem> Database::loadHistory()
{
    if (m_parallelLoadThreads > 1) {
        try {
            if (std::optional<QList<ClipboardItem>> items = loadHistoryInRanges(m_parallelLoadThreads))
                return std::move(*items);
        } catch (const DatabaseError& error) {
            Log::write(QStringLiteral("[Kestrova] Reading the history on one connection: ") + error.message());
        } catch (const std::system_error& error) { // no thread to be had
            Log::write(QStringLiteral("[Kestrova] Reading the history on one connection: ") +
                       QString::fromUtf8(error.what()));
        }
    }
    return fetchItems({}, QStringLiteral("ORDER BY created_at DESC"), {}, true);
}

std::optional<QList<ClipboardItem>> Database::loadHistoryInRanges(int threads)
{
    // The connections' snapshots cannot be shared, so the one read by all
    // is made sure of instead: when no other connection committed between
    // taking the ranges and the last range beginning its read, every
    // connection read the same history.
    const qint64 version = dataVersion();
    const auto count = [&](const QString& sql, const LaunchRange* range) {
        Statement s(m_handle, sql);
        if (range) range->bind(s);
        return s.step() ? s.int64(0) : qint64(0);
    };
    const qint64 total = count(QStringLiteral("SELECT count(*) FROM items;"), nullptr);
    if (total < m_parallelLoadRows) return std::nullopt;

    // Bounds at evenly spaced rows of the index, each range ending where a
    // value ends: rows of one created_at stay in one range, in the index's
    // order, as the single read gives them.
    std::vector<Value> bounds;
    for (int i = 1; i < threads; ++i) {
        Statement s(m_handle, QStringLiteral("SELECT created_at FROM items INDEXED BY idx_items_created_at "
                                             "ORDER BY created_at DESC LIMIT 1 OFFSET ?1;"));
        s.bindInt64(1, total * i / threads);
        if (!s.step()) break;
        if (!bounds.empty() && sameValue(bounds.back().get(), s.value(0))) continue;
        Value bound(sqlite3_value_dup(s.value(0)), &sqlite3_value_free);
        if (!bound) return std::nullopt;
        bounds.push_back(std::move(bound));
    }
    std::vector<LaunchRange> ranges;
    qint64 rows = 0;
    for (std::size_t i = 0; i <= bounds.size(); ++i) {
        LaunchRange range;
        range.newest = i > 0 ? bounds[i - 1].get() : nullptr;
        range.older = i < bounds.size() ? bounds[i].get() : nullptr;
        range.first = rows;
        range.rows = count(QStringLiteral("SELECT count(*) FROM items INDEXED BY idx_items_created_at ") +
                               range.whereClause() + u';',
                           &range);
        rows += range.rows;
        if (range.rows > 0) ranges.push_back(std::move(range));
    }
    if (ranges.size() < 2) return std::nullopt;

    const QString sql =
        QStringLiteral("SELECT ") + launchColumns() + QStringLiteral(" FROM items INDEXED BY idx_items_created_at ");
    const QString sqlEnd = QStringLiteral(" ORDER BY created_at DESC;");
    const char* file = sqlite3_db_filename(m_handle, "main");
    QList<ClipboardItem> items(roomForCaptures + rows);
    ClipboardItem* places = items.data() + roomForCaptures;
    std::latch begun(std::ptrdiff_t(ranges.size()));
    std::atomic<bool> stop = false;
    std::vector<std::thread> readers;
    {
        // Every reader is joined before the list is dropped, on any way out.
        struct Joiner {
            std::vector<std::thread>& threads;
            ~Joiner()
            {
                for (std::thread& thread : threads)
                    thread.join();
            }
        } joiner{readers};
        try {
            for (LaunchRange& range : ranges) {
                readers.emplace_back(readRange, file, sql + range.whereClause() + sqlEnd, std::ref(range), places,
                                     std::ref(begun), std::cref(stop));
            }
            begun.wait();
            if (m_onParallelReadsBegun) m_onParallelReadsBegun();
            if (dataVersion() != version) {
                stop = true;
                Log::write(QStringLiteral(
                    "[Kestrova] Reading the history on one connection: it changed while it was read in parallel"));
            }
        } catch (...) {
            stop = true;
            throw;
        }
    }
    if (stop) return std::nullopt;
    for (const LaunchRange& range : ranges) {
        if (range.failure) {
            Log::write(QStringLiteral("[Kestrova] Reading the history on one connection: ") + *range.failure);
            return std::nullopt;
        }
    }
    // Skipped rows left their places empty: the items after them close up.
    qint64 kept = 0;
    for (const LaunchRange& range : ranges) {
        for (const QString& line : range.heldLines)
            Log::write(line);
        for (qint64 i = 0; i < range.kept; ++i, ++kept) {
            if (kept != range.first + i) places[kept] = std::move(places[range.first + i]);
        }
    }
    items.resize(roomForCaptures + kept);
    items.remove(0, roomForCaptures);
    return items;
}
QList<ClipboardItem> Database::fetchItems(const QString& whereClause, const QString& orderClause, const Binder& bind,
                                          bool abridged)
{
    const QString columns = abridged ? launchColumns() : ItemRow::columns;
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM items");
    if (!whereClause.isEmpty()) sql += u' ' + whereClause;
    sql += u' ' + orderClause + u';';
    Statement s(m_handle, sql);
    if (bind) bind(s);
    QList<ClipboardItem> items;
    std::optional<LaunchRead> launch;
    if (abridged) {
        // The whole history at once: sized up front, so that the list is
        // never moved while it grows.
        Statement count(m_handle, QStringLiteral("SELECT count(*) FROM items;"));
        if (count.step()) items.reserve(roomForCaptures + count.int64(0));
        items.resize(roomForCaptures);
        launch.emplace(m_handle);
    }
    while (s.step()) {
        // Read in place: a launch fills 100,000 items, and each move costs.
        items.resize(items.size() + 1);
        if (!ItemRow::decode(s, launch ? &*launch : nullptr, items.last())) items.removeLast();
    }
    if (abridged) items.remove(0, roomForCaptures);
    return items;
}

Database::Contents Database::loadAll()
{
    Contents contents;
    contents.items = loadHistory();
    Statement s(
        m_handle,
        QStringLiteral("SELECT id, name, color_name, sort_order FROM pinboards ORDER BY sort_order ASC, name ASC;"));
    while (s.step()) {
        const std::optional<QString> idText = s.text(0);
        const std::optional<QUuid> id = idText ? UuidText::parse(*idText) : std::nullopt;
        if (!id) {
            Log::write(QStringLiteral("[Kestrova] Skipping pinboard row with an unreadable id"));
            continue;
        }
        contents.pinboards.append(
            Pinboard{*id, s.text(1).value_or(QString()), s.text(2).value_or(QStringLiteral("blue")), s.real(3)});
    }
    return contents;
}
