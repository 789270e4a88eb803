/*
 * Maps item rows to ClipboardItem values and back. bind fills the 19 parameters of a write in
 * column order. decode reads the 23 columns that abridgedColumns selects, by position, so the two
 * lists must change together. With a LaunchRead, large plain and HTML texts are left out of the
 * select and read in place by rowid, only as far as search and display need. Log lines can also be
 * held in the launch instead of written. Without a LaunchRead every value is read whole.
 */
#include "Core/Store/ItemRow.h"

#include "Core/Log.h"
#include "Core/Models/UuidText.h"
#include "Core/Search/SearchFields.h"
#include "Core/Store/AbridgedContent.h"
#include "Core/Store/FilePathsJson.h"
#include "Core/Store/Statement.h"

#include <array>

namespace {

using ItemRow::LaunchRead;

std::optional<QString> optionalUuidText(const std::optional<QUuid>& id)
{
    return id ? std::optional<QString>(UuidText::format(*id)) : std::nullopt;
}

void logRow(LaunchRead* launch, const QString& line)
{
    // With held lines the message is queued in the launch; otherwise it is written at once.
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
    // A null or empty column gives no paths without a log line; a decoding failure is logged and
    // also gives none.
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
    // A null column gives a default ItemText.
    if (s.isNull(column)) return {};
    return ItemText::fromUtf8(s.utf8(column));
}

// The start of a text that the search reads, from its UTF-8.
void keepSearchedStart(QByteArrayView utf8, ClipboardItem& item)
{
    // Each character takes at least one UTF-8 byte, so a text of at most kSearchedCharacters bytes
    // is kept whole without scanning.
    if (utf8.size() <= SearchEngine::kSearchedCharacters) {
        item.plainText = ItemText::fromUtf8(utf8);
        return;
    }
    AbridgedContent::Text start = AbridgedContent::searchedPrefix(utf8);
    item.plainText = std::move(start.text);
    // abridged is only ever set, never cleared, so a flag raised for another column survives.
    if (start.cut) item.abridged = true;
}

// An HTML text is kept when it is small.
void keepSmallHtml(QByteArrayView utf8, ClipboardItem& item)
{
    // Over the limit none of the HTML is kept, only the flag.
    if (utf8.size() > AbridgedContent::maxPayloadBytes)
        item.abridged = true;
    else
        item.htmlString = QString::fromUtf8(utf8);
}

// The whole value, through a SELECT: where the in-place read failed.
QByteArray wholeValue(sqlite3* db, const char* column, qint64 rowid)
{
    // The column name is a literal from this file, put straight into the SQL, and the rowid is
    // bound; no matching row gives an empty array.
    Statement s(db, QStringLiteral("SELECT %1 FROM items WHERE rowid = ?1;").arg(QLatin1String(column)));
    s.bindInt64(1, rowid);
    return s.step() ? s.utf8(0).toByteArray() : QByteArray();
}

void readTextInPlace(LaunchRead& launch, qint64 rowid, ClipboardItem& item)
{
    if (launch.text.open(rowid)) {
        // searchedPrefix pulls bytes through launch.text in reads of the sizes it asks for, up to
        // the value's size; no result means a read failed.
        const std::optional<AbridgedContent::Text> start =
            AbridgedContent::searchedPrefix(launch.text.size(), [&](qint64 bytes) { return launch.text.read(bytes); });
        if (start) {
            item.plainText = start->text;
            if (start->cut) item.abridged = true;
            return;
        }
    }
    // When the handle cannot be opened or a read fails, the whole value is fetched with a SELECT
    // and cut the same way.
    keepSearchedStart(wholeValue(launch.db, "plain_text", rowid), item);
}

void readHtmlInPlace(LaunchRead& launch, qint64 rowid, ClipboardItem& item)
{
    if (launch.html.open(rowid)) {
        // The size is known before reading, so an oversized HTML value is flagged without reading
        // any of it.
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
    // Columns 20 and 21 flag a plain or HTML text held back for reading in place, column 19 an RTF
    // over the limit, and column 22 is the rowid.
    const qint64 rowid = s.int64(22);
    if (s.int64(20) != 0)
        readTextInPlace(*launch, rowid, item);
    else if (!s.isNull(2) && s.utf8(2).size() > SearchEngine::kSearchedCharacters)
        keepSearchedStart(s.utf8(2), item);
    else
        item.plainText = itemText(s, 2);
    item.rtfData = s.blob(3);
    // An RTF over the limit was selected as NULL, so blob(3) holds nothing and the flag marks the
    // loss.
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
    // Without an interner, or for a null column, a fresh value is made; otherwise equal texts
    // across rows share one string.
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
    // Values longer than the capacity are refused without parsing; a UUID in its canonical text
    // form is 36 characters.
    if (bytes.size() > Capacity) return std::nullopt;
    std::array<char16_t, Capacity> units;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        units[std::size_t(i)] = char16_t(static_cast<unsigned char>(bytes[i]));
    return parse(QStringView(units.data(), bytes.size()));
}

} // namespace

QString ItemRow::abridgedColumns(bool inPlace)
{
    // %1 is maxPayloadBytes and %2 is "byte_count > 16384" for reading in place, else "0".
    // Example: reading in place, a row with byte_count 20000 and plain_text stored as text gets
    // NULL in column 2 and 1 in column 20. With "0" both CASEs keep the value and both flags are
    // 0. coalesce turns the NULL length of a missing RTF into 0.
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

void ItemRow::bind(const ClipboardItem& item, Statement& s)
{
    // Parameters 1 to 19 follow columns 0 to 18 of abridgedColumns, in the same order.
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
    // Width and height are bound together and are both null when the item has no pixel size.
    s.bindOptionalInt64(15, item.pixelSize ? std::optional<qint64>(item.pixelSize->width) : std::nullopt);
    s.bindOptionalInt64(16, item.pixelSize ? std::optional<qint64>(item.pixelSize->height) : std::nullopt);
    s.bindInt64(17, item.byteCount);
    s.bindText(18, optionalUuidText(item.pinboardID));
    s.bindDouble(19, item.sortOrder);
}

bool ItemRow::decode(const Statement& s, LaunchRead* launch, ClipboardItem& item)
{
    // Source app names are interned only on launch reads.
    TextInterner* names = launch ? &launch->names : nullptr;
    // Capacity 36 fits a UUID's text; the kind below gets 16.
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
    // A null column leaves pinboardID unset; a text that does not parse also leaves it unset, and
    // is logged.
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
    // A pixel size needs both columns; if either is null the item has none.
    if (!s.isNull(14) && !s.isNull(15)) item.pixelSize = PixelSize{s.int64(14), s.int64(15)};
    item.byteCount = s.int64(16);
    item.sortOrder = s.real(18);
    return true;
}
