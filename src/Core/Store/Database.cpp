#include "Core/Store/Database.h"

#include "Core/Log.h"
#include "Core/Models/UuidText.h"
#include "Core/Search/SearchFields.h"
#include "Core/Store/AbridgedContent.h"
#include "Core/Store/ColumnStart.h"
#include "Core/Store/FilePathsJson.h"
#include "Core/Store/PrivateDirectory.h"
#include "Core/Store/Statement.h"
#include "Core/Store/TextInterner.h"

#include <QThread>
#include <array>
#include <atomic>
#include <cstring>
#include <latch>
#include <memory>
#include <sqlite3.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const QString kColumns = QStringLiteral(
    "id, kind, plain_text, rtf_data, html_string, image_file, thumb_file, file_paths, color_hex, url_string, "
    "source_bundle_id, source_app_name, created_at, char_count, pixel_width, pixel_height, byte_count, "
    "pinboard_id, sort_order");

// The columns of the launch's abridged read. An RTF payload over the limit
// comes back as NULL, column 19 saying so: length() of a blob is read from
// the record header, so SQLite never reads the payload. A text has no such
// shortcut, so in a row whose byte count (the stored sizes of its contents)
// says it may be long, the text and the HTML are not selected (columns 20
// and 21 say so; typeof() reads no content either) but read in place by
// their start. The byte count only picks the way: both read the same. The
// bytes read in place are the stored ones, so that way is taken only in a
// file that stores its texts as UTF-8 (`inPlace`).
QString abridgedColumns(bool inPlace)
{
    return QStringLiteral(
               "id, kind, CASE WHEN %2 AND typeof(plain_text) = 'text' THEN NULL ELSE plain_text END, "
               "CASE WHEN length(rtf_data) > %1 THEN NULL ELSE rtf_data END, "
               "CASE WHEN %2 AND typeof(html_string) = 'text' THEN NULL ELSE html_string END, "
               "image_file, thumb_file, file_paths, color_hex, url_string, source_bundle_id, source_app_name, "
               "created_at, char_count, pixel_width, pixel_height, byte_count, pinboard_id, sort_order, "
               "coalesce(length(rtf_data) > %1, 0), %2 AND typeof(plain_text) = 'text', "
               "%2 AND typeof(html_string) = 'text', rowid")
        .arg(AbridgedContent::maxPayloadBytes)
        .arg(inPlace ? QStringLiteral("byte_count > 16384") : QStringLiteral("0"));
}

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
// Places left free before the loaded history, which is newest first: the
// copies captured after a launch go in front of it without moving the
// 100,000 items into a new block. QList keeps the room of items removed
// from its front.
constexpr qsizetype kRoomForCaptures = 256;

std::optional<QString> optionalUuidText(const std::optional<QUuid>& id)
{
    return id ? std::optional<QString>(UuidText::format(*id)) : std::nullopt;
}

// The item's nineteen parameters, ?1 to ?19 in column order.
void bindItem(const ClipboardItem& item, Statement& s)
{
    s.bindText(1, UuidText::format(item.id));
    s.bindText(2, ItemKinds::rawValue(item.kind));
    s.bindItemText(3, item.plainText);
    s.bindBlob(4, item.rtfData);
    s.bindText(5, item.htmlString);
    s.bindText(6, item.imageFileName);
    s.bindText(7, item.thumbFileName);
    s.bindText(8, FilePathsJson::encode(item.fileURLPaths));
    s.bindText(9, item.colorHex);
    s.bindText(10, item.urlString);
    s.bindText(11, item.sourceAppBundleID);
    s.bindText(12, item.sourceAppName);
    s.bindDouble(13, item.createdAt);
    s.bindOptionalInt64(14, item.charCount);
    s.bindOptionalInt64(15, item.pixelSize ? std::optional<qint64>(item.pixelSize->width) : std::nullopt);
    s.bindOptionalInt64(16, item.pixelSize ? std::optional<qint64>(item.pixelSize->height) : std::nullopt);
    s.bindInt64(17, item.byteCount);
    s.bindText(18, optionalUuidText(item.pinboardID));
    s.bindDouble(19, item.sortOrder);
}

// What the launch's abridged read keeps across rows.
struct LaunchRead {
    explicit LaunchRead(sqlite3* db, QStringList* heldLines = nullptr)
        : db(db), text(db, "plain_text"), html(db, "html_string"), heldLines(heldLines)
    {
    }
    sqlite3* db;
    ColumnStart text;
    ColumnStart html;
    // The source applications' names and identifiers, shared.
    TextInterner names;
    // A range of a parallel read holds its log lines, written in the order
    // of the rows once every range is read (and none when it is read again).
    QStringList* heldLines;
};

void logRow(LaunchRead* launch, const QString& line)
{
    if (launch && launch->heldLines)
        launch->heldLines->append(line);
    else
        Log::write(line);
}

QStringList decodePaths(const Statement& s, int column, const QUuid& itemID, LaunchRead* launch)
{
    // Most items have no files: their "[]" needs no JSON parser.
    if (s.utf8(column) == QByteArrayView("[]")) return {};
    const std::optional<QString> text = s.text(column);
    if (!text || text->isEmpty()) return {};
    QString error;
    if (auto paths = FilePathsJson::decode(*text, &error)) return *paths;
    logRow(launch, QStringLiteral("[Kestrova] Could not decode file paths for item ") + UuidText::format(itemID) +
                       QStringLiteral(": ") + error);
    return {};
}

// A text column as an item's text, from its UTF-8 without decoding it.
ItemText itemText(const Statement& s, int column)
{
    if (s.isNull(column)) return {};
    return ItemText::fromUtf8(s.utf8(column));
}

// The start of a text that the search reads, from its UTF-8.
void keepSearchedStart(QByteArrayView utf8, ClipboardItem& item)
{
    if (utf8.size() <= SearchEngine::kSearchedCharacters) {
        item.plainText = ItemText::fromUtf8(utf8);
        return;
    }
    AbridgedContent::Text start = AbridgedContent::searchedPrefix(utf8);
    item.plainText = std::move(start.text);
    if (start.cut) item.abridged = true;
}

// An HTML text is kept when it is small.
void keepSmallHtml(QByteArrayView utf8, ClipboardItem& item)
{
    if (utf8.size() > AbridgedContent::maxPayloadBytes)
        item.abridged = true;
    else
        item.htmlString = QString::fromUtf8(utf8);
}

// The whole value, through a SELECT: where the in-place read failed.
QByteArray wholeValue(sqlite3* db, const char* column, qint64 rowid)
{
    Statement s(db, QStringLiteral("SELECT %1 FROM items WHERE rowid = ?1;").arg(QLatin1String(column)));
    s.bindInt64(1, rowid);
    return s.step() ? s.utf8(0).toByteArray() : QByteArray();
}

void readTextInPlace(LaunchRead& launch, qint64 rowid, ClipboardItem& item)
{
    if (launch.text.open(rowid)) {
        const std::optional<AbridgedContent::Text> start =
            AbridgedContent::searchedPrefix(launch.text.size(), [&](qint64 bytes) { return launch.text.read(bytes); });
        if (start) {
            item.plainText = start->text;
            if (start->cut) item.abridged = true;
            return;
        }
    }
    keepSearchedStart(wholeValue(launch.db, "plain_text", rowid), item);
}

void readHtmlInPlace(LaunchRead& launch, qint64 rowid, ClipboardItem& item)
{
    if (launch.html.open(rowid)) {
        if (launch.html.size() > AbridgedContent::maxPayloadBytes) {
            item.abridged = true;
            return;
        }
        if (const std::optional<QByteArray> bytes = launch.html.read(launch.html.size())) {
            item.htmlString = QString::fromUtf8(*bytes);
            return;
        }
    }
    keepSmallHtml(wholeValue(launch.db, "html_string", rowid), item);
}

// Fills in the text, RTF and HTML of the row: whole, or abridged for the
// launch.
void decodeContent(const Statement& s, LaunchRead* launch, ClipboardItem& item)
{
    if (!launch) {
        item.plainText = itemText(s, 2);
        item.rtfData = s.blob(3);
        item.htmlString = s.text(4);
        return;
    }
    const qint64 rowid = s.int64(22);
    if (s.int64(20) != 0)
        readTextInPlace(*launch, rowid, item);
    else if (!s.isNull(2) && s.utf8(2).size() > SearchEngine::kSearchedCharacters)
        keepSearchedStart(s.utf8(2), item);
    else
        item.plainText = itemText(s, 2);
    item.rtfData = s.blob(3);
    if (s.int64(19) != 0) item.abridged = true;
    if (s.int64(21) != 0)
        readHtmlInPlace(*launch, rowid, item);
    else if (!s.isNull(4) && s.utf8(4).size() > AbridgedContent::maxPayloadBytes)
        item.abridged = true;
    else
        item.htmlString = s.text(4);
}

// A text column, shared with equal texts when an interner is given.
SharedOptional<QString> sharedText(const Statement& s, int column, TextInterner* interner)
{
    if (!interner || s.isNull(column)) return s.text(column);
    return interner->text(s.utf8(column));
}

// A short text column as UTF-16 on the stack: the id and the kind of every
// row are read without a heap string. Only ASCII can match what they are
// compared with, so reading the bytes as Latin-1 decides as UTF-8 would.
template <qsizetype Capacity, typename Parse>
auto parseShort(const Statement& s, int column, Parse parse) -> decltype(parse(QStringView()))
{
    if (s.isNull(column)) return std::nullopt;
    const QByteArrayView bytes = s.utf8(column);
    if (bytes.size() > Capacity) return std::nullopt;
    std::array<char16_t, Capacity> units;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        units[std::size_t(i)] = char16_t(static_cast<unsigned char>(bytes[i]));
    return parse(QStringView(units.data(), bytes.size()));
}

// Reads a row into `item`; false when the row is skipped.
// `launch`: the launch's abridged read, or none for whole rows.
bool decodeItem(const Statement& s, LaunchRead* launch, ClipboardItem& item)
{
    TextInterner* names = launch ? &launch->names : nullptr;
    const std::optional<QUuid> id = parseShort<36>(s, 0, [](QStringView text) { return UuidText::parse(text); });
    if (!id) {
        logRow(launch, QStringLiteral("[Kestrova] Skipping item row with an unreadable id"));
        return false;
    }
    const std::optional<ItemKind> kind =
        parseShort<16>(s, 1, [](QStringView text) { return ItemKinds::fromRawValue(text); });
    if (!kind) {
        logRow(launch, QStringLiteral("[Kestrova] Skipping item ") + UuidText::format(*id) +
                           QStringLiteral(" with unknown kind"));
        return false;
    }
    item.id = *id;
    item.kind = *kind;
    if (const std::optional<QString> pinboardText = s.text(17)) {
        item.pinboardID = UuidText::parse(*pinboardText);
        if (!item.pinboardID) {
            logRow(launch, QStringLiteral("[Kestrova] Item ") + UuidText::format(*id) +
                               QStringLiteral(" has an unreadable pinboard id; treating it as history"));
        }
    }
    decodeContent(s, launch, item);
    item.imageFileName = s.text(5);
    item.thumbFileName = s.text(6);
    item.fileURLPaths = decodePaths(s, 7, *id, launch);
    item.colorHex = s.text(8);
    item.urlString = s.text(9);
    item.sourceAppBundleID = sharedText(s, 10, names);
    item.sourceAppName = sharedText(s, 11, names);
    item.createdAt = s.real(12);
    if (!s.isNull(13)) item.charCount = s.int64(13);
    if (!s.isNull(14) && !s.isNull(15)) item.pixelSize = PixelSize{s.int64(14), s.int64(15)};
    item.byteCount = s.int64(16);
    item.sortOrder = s.real(18);
    return true;
}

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
            if (decodeItem(s, &launch, items[range.first + range.kept])) ++range.kept;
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
    return abridgedColumns(encoding.step() && encoding.utf8(0) == QByteArrayView("UTF-8"));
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
    QList<ClipboardItem> items(kRoomForCaptures + rows);
    ClipboardItem* places = items.data() + kRoomForCaptures;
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
    items.resize(kRoomForCaptures + kept);
    items.remove(0, kRoomForCaptures);
    return items;
}

namespace {

void refuseAbridged(const ClipboardItem& item)
{
    if (item.abridged) throw DatabaseError::abridgedItem(UuidText::format(item.id));
}

QList<QUuid> idsOf(const QList<ClipboardItem>& items)
{
    QList<QUuid> ids;
    ids.reserve(items.size());
    for (const ClipboardItem& item : items)
        ids.append(item.id);
    return ids;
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

QList<ClipboardItem> Database::fetchItems(const QString& whereClause, const QString& orderClause, const Binder& bind,
                                          bool abridged)
{
    const QString columns = abridged ? launchColumns() : kColumns;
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
        if (count.step()) items.reserve(kRoomForCaptures + count.int64(0));
        items.resize(kRoomForCaptures);
        launch.emplace(m_handle);
    }
    while (s.step()) {
        // Read in place: a launch fills 100,000 items, and each move costs.
        if (!decodeItem(s, launch ? &*launch : nullptr, items.emplaceBack())) items.removeLast();
    }
    if (abridged) items.remove(0, kRoomForCaptures);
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
    Statement s(m_handle, QStringLiteral("INSERT OR REPLACE INTO items (") + kColumns + QStringLiteral(")\nVALUES (") +
                              placeholders.join(QStringLiteral(", ")) + QStringLiteral(");"));
    bindItem(item, s);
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
    const QStringList columns = kColumns.split(QStringLiteral(", "));
    for (qsizetype i = 0; i < columns.size(); ++i)
        assignments << columns[i] + QStringLiteral(" = ?%1").arg(i + 1);
    Statement s(m_handle, QStringLiteral("UPDATE items SET ") + assignments.join(QStringLiteral(", ")) +
                              QStringLiteral(" WHERE id = ?20;"));
    bindItem(item, s);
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
            ClipboardItem& item = withFiles.emplaceBack();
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
