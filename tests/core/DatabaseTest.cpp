#include "Core/Store/Database.h"
#include "Core/Capture/CaptureText.h"
#include "Core/Models/UuidText.h"
#include "support/FileModesBind.h"
#include "support/LogCapture.h"
#include "support/PosixLocks.h"
#include "support/TextItem.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Raw access to the file, beside the store, for what the store's API hides.
class RawSqlite {
  public:
    // Opens a second connection, independent of the store's own. Tests put it in braces so it
    // closes before a Database opens the file, except where it is kept open on purpose to hold the
    // log's locks.
    explicit RawSqlite(const fs::path& file) { sqlite3_open(file.c_str(), &m_db); }
    ~RawSqlite() { sqlite3_close(m_db); }
    // A failed ASSERT here returns only from this helper, not from the calling test. The streamed
    // message is SQLite's error text, or empty when SQLite gave none.
    void exec(const char* sql)
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }
    QString text(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr);
        QString result;
        if (sqlite3_step(s) == SQLITE_ROW) {
            // The type is checked first so that a NULL column and an empty text can be told apart
            // in expectations.
            result = sqlite3_column_type(s, 0) == SQLITE_NULL
                         ? QStringLiteral("<null>")
                         : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
        sqlite3_finalize(s);
        return result;
    }

  private:
    sqlite3* m_db = nullptr;
};

// Reduces items to their ids, so order-sensitive comparisons of pruned, cleared or loaded lists
// stay short.
QList<QUuid> ids(const QList<ClipboardItem>& items)
{
    QList<QUuid> result;
    for (const ClipboardItem& i : items)
        result << i.id;
    return result;
}

// Gives each test an empty temporary folder and the two paths the store uses inside it.
class DatabaseTest : public ::testing::Test {
  protected:
    // Removed, with everything created in it, when the fixture is destroyed at the end of each
    // test.
    QTemporaryDir temp;
    // The folder does not exist beforehand, so the first Database built on it also exercises
    // folder creation.
    fs::path dir() const { return fs::path(temp.path().toStdString()) / "store"; }
    // Tests that plant files, links or modes act on this path directly, ahead of the store.
    fs::path file() const { return dir() / "kestrova.sqlite3"; }
};

} // namespace

TEST_F(DatabaseTest, NewFolderGivesAnEmptyPrivateDatabaseWithTheSchema)
{
    {
        // Scoped so the store closes before the raw connection reads its file.
        Database db(dir());
        const Database::Contents contents = db.loadAll();
        EXPECT_TRUE(contents.items.isEmpty());
        EXPECT_TRUE(contents.pinboards.isEmpty());
    }
    RawSqlite raw(file());
    // Version 1 is what a new file gets; the refusal test below shows that a file at version 2 is
    // rejected.
    EXPECT_EQ(raw.text("PRAGMA user_version;"), "1");
    // WAL mode is kept in the file itself, so a fresh connection that never set it still reads
    // "wal".
    EXPECT_EQ(raw.text("PRAGMA journal_mode;"), "wal");
    EXPECT_EQ(raw.text("SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('items'));"),
              "id,kind,plain_text,rtf_data,html_string,image_file,thumb_file,file_paths,color_hex,url_string,"
              "source_bundle_id,source_app_name,created_at,char_count,pixel_width,pixel_height,byte_count,"
              "pinboard_id,sort_order");
    // The idx_ prefix leaves out the indexes SQLite makes on its own, and ORDER BY keeps the
    // joined list deterministic.
    EXPECT_EQ(raw.text("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'index' "
                       "AND name LIKE 'idx_%' ORDER BY name);"),
              "idx_items_created_at,idx_items_pinboard");

    struct stat st {};
    ASSERT_EQ(::stat(dir().c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits: the folder must be owner-only, 0700, and the
    // file 0600.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Opening again keeps the schema and succeeds.
    EXPECT_NO_THROW(Database again(dir()));
    // The reopen above did not bump or rewrite the schema version.
    EXPECT_EQ(raw.text("PRAGMA user_version;"), "1");
}

TEST_F(DatabaseTest, ItemsRoundTripWithEveryField)
{
    const QUuid board = QUuid::createUuid();
    ClipboardItem rich = textItem(QStringLiteral("Grüße ✓"), 100);
    rich.kind = ItemKind::richText;
    rich.rtfData = QByteArray(""); // empty, not absent
    rich.htmlString = QStringLiteral("<b>Grüße</b>");
    rich.sourceAppBundleID = QStringLiteral("org.gnome.TextEditor");
    rich.sourceAppName = QStringLiteral("Text Editor");
    rich.pinboardID = board;
    rich.sortOrder = 2.5;

    ClipboardItem image;
    image.id = QUuid::createUuid();
    image.kind = ItemKind::image;
    image.imageFileName = UuidText::format(image.id) + ".png";
    image.thumbFileName = UuidText::format(image.id) + "-thumb.png";
    image.pixelSize = PixelSize{6000, 4000};
    // Larger than 32 bits can hold, so the byte count must be stored and read back as a 64-bit
    // value.
    image.byteCount = 123456789012LL;
    // 200.125 is exact in binary floating point, so the equality checks below hold without
    // tolerance.
    image.createdAt = 200.125;

    ClipboardItem fileItem = textItem(QStringLiteral("/tmp/a b"), 300);
    fileItem.kind = ItemKind::file;
    fileItem.fileURLPaths = {QStringLiteral("/tmp/a b")};
    // The character count must come back absent, not zero.
    fileItem.charCount.reset();

    ClipboardItem empty = textItem(QString(""), 50);

    Database db(dir());
    for (const ClipboardItem& item : {rich, image, fileItem, empty})
        db.insert(item);
    // Items load newest first by createdAt: fileItem at 300, image at 200, rich at 100, empty at
    // 50, which fixes the indexes used below.
    const QList<ClipboardItem> loaded = db.loadAll().items;
    ASSERT_EQ(loaded.size(), 4);
    EXPECT_EQ(loaded[0], fileItem);
    EXPECT_EQ(loaded[1], image);
    // The rich item loads without its HTML, which loadItem reads back.
    ClipboardItem richLoaded = loaded[2];
    // Even this short text loads abridged: the non-empty HTML is left out, while the empty RTF is
    // still returned as present.
    EXPECT_TRUE(richLoaded.abridged);
    EXPECT_FALSE(richLoaded.htmlString.has_value());
    ASSERT_TRUE(richLoaded.rtfData.has_value());
    EXPECT_TRUE(richLoaded.rtfData->isEmpty());
    // Only the fields that abridging changes are put back before the whole-item comparison.
    richLoaded.htmlString = rich.htmlString;
    richLoaded.abridged = false;
    EXPECT_EQ(richLoaded, rich);
    EXPECT_EQ(db.loadItem(rich.id), rich);
    EXPECT_EQ(loaded[3], empty);
    EXPECT_FALSE(loaded[3].pixelSize.has_value());
    // An empty text stays a present, empty value rather than becoming absent.
    ASSERT_TRUE(loaded[3].plainText.has_value());

    RawSqlite raw(file());
    const QString idText = UuidText::format(fileItem.id);
    // The raw queries below match ids by their formatted text, which is upper case.
    EXPECT_EQ(idText, idText.toUpper());
    // Paths are stored as a JSON array, whose slashes the expected text shows escaped.
    EXPECT_EQ(raw.text(("SELECT file_paths FROM items WHERE id = '" + idText + "';").toUtf8()), "[\"\\/tmp\\/a b\"]");
    // An empty RTF must be stored as a zero-length blob, not as NULL, so that it reads back as
    // present.
    EXPECT_EQ(raw.text(("SELECT typeof(rtf_data) || length(rtf_data) FROM items WHERE id = '" +
                        UuidText::format(rich.id) + "';")
                           .toUtf8()),
              "blob0");
    // An item without paths stores an empty JSON array rather than NULL.
    EXPECT_EQ(raw.text(("SELECT file_paths FROM items WHERE id = '" + UuidText::format(empty.id) + "';").toUtf8()),
              "[]");
}

TEST_F(DatabaseTest, UpdateReplacesOrInserts)
{
    Database db(dir());
    ClipboardItem item = textItem(QStringLiteral("a"), 1);
    // A second update with the same id replaces the row, so one item with the new time and text
    // remains.
    db.update(item); // no row yet: inserted
    item.createdAt = 5;
    item.plainText = QStringLiteral("b");
    db.update(item);
    EXPECT_EQ(db.loadAll().items, QList<ClipboardItem>{item});

    // Fields in order: id, name, colour name, sort order.
    Pinboard board{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("red"), 1};
    db.update(board);
    board.name = QStringLiteral("Home");
    db.update(board);
    EXPECT_EQ(db.loadAll().pinboards, QList<Pinboard>{board});
}

// Long items load abridged: the text cut to what the search reads, any HTML
// or RTF payload left out (none is shown; what writes an item completes it),
// everything else as stored; loadItem reads the whole row back.
TEST_F(DatabaseTest, LongItemsLoadAbridgedAndLoadItemGivesThemWhole)
{
    // 1000 "a", then " été " (5 characters), then 5000 "z". The kept first 1024 characters are
    // 1000 "a", " été " and 19 "z", which is 1026 bytes in UTF-8, so the cut is expected by
    // characters, not bytes.
    const QString longText = QString(1000, u'a') + QStringLiteral(" \u00e9t\u00e9 ") + QString(5000, u'z');
    const QString kept = longText.left(1024);
    const QString bigHtml = QStringLiteral("<p>") + QString(5000, u'h') + QStringLiteral("</p>");
    const QByteArray bigRtf = "{\\rtf1 " + QByteArray(5000, 'r') + '}';
    const QString smallHtml = QStringLiteral("<p>") + QString(4089, u'h') + QStringLiteral("</p>"); // 4096 bytes
    // Same 4096-byte size as smallHtml, so both payloads sit at one size in the cases that use
    // them.
    const QByteArray smallRtf = QByteArray(4096, 'r');

    ClipboardItem longPlain = textItem(longText, 10);
    // The third argument puts this item on a pinboard, so abridging is checked outside plain
    // history too.
    ClipboardItem richAllLong = textItem(longText, 20, QUuid::createUuid());
    richAllLong.kind = ItemKind::richText;
    richAllLong.htmlString = bigHtml;
    richAllLong.rtfData = bigRtf;
    ClipboardItem bigHtmlOnly = textItem(QStringLiteral("short"), 30);
    bigHtmlOnly.kind = ItemKind::richText;
    bigHtmlOnly.htmlString = bigHtml;
    bigHtmlOnly.rtfData = smallRtf;
    ClipboardItem bigRtfOnly = textItem(QStringLiteral("short"), 40);
    bigRtfOnly.kind = ItemKind::richText;
    bigRtfOnly.htmlString = smallHtml;
    bigRtfOnly.rtfData = bigRtf;
    // Copies bigRtfOnly's small HTML but takes a new id, time and RTF, so every part sits at a
    // size just at the limit.
    ClipboardItem atTheLimits = bigRtfOnly;
    atTheLimits.id = QUuid::createUuid();
    atTheLimits.createdAt = 50;
    atTheLimits.plainText = QString(1024, u'\u00e9'); // 2048 bytes, 1024 characters
    atTheLimits.rtfData = smallRtf;
    // Same as atTheLimits, but with empty payloads: the expectations show that empty HTML and RTF
    // do not make an item abridged.
    ClipboardItem emptyPayloads = atTheLimits;
    emptyPayloads.id = QUuid::createUuid();
    emptyPayloads.createdAt = 55;
    emptyPayloads.htmlString = QStringLiteral("");
    emptyPayloads.rtfData = QByteArray("");
    // Its 200 joined paths make the text far longer than 1024 characters. The path list itself is
    // compared whole further down, so only the text is cut.
    ClipboardItem manyFiles = textItem(QString(), 60);
    manyFiles.kind = ItemKind::file;
    for (int i = 0; i < 200; ++i)
        manyFiles.fileURLPaths << QStringLiteral("/home/u/Documents/report-%1.pdf").arg(i);
    manyFiles.plainText = manyFiles.fileURLPaths.join(u'\n');
    // Long enough to be read by their start; their 1024th character is an
    // emoji after Devanagari, and a flag after a joined family.
    const QString namaste = QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947");
    const QString thumbs = QStringLiteral("\U0001F44D");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    // Counted the way the store counts characters, not in UTF-16 units.
    const qsizetype letters = CaptureText::characterCount(namaste);
    // (1024 − letters − 3) "a", then the letters of namaste, then three thumbs: exactly 1024
    // characters, though more UTF-16 units, because each thumb is a surrogate pair.
    const QString devanagariStart = QString(1024 - letters - 3, u'a') + namaste + thumbs + thumbs + thumbs;
    ClipboardItem devanagari = textItem(devanagariStart + thumbs + QString(20'000, u'z'), 80);
    // 1022 "a", then the family and the flag as one character each, 1024 in all, but 1034 UTF-16
    // units: 8 for the family and 4 for the flag.
    const QString flagStart = QString(1022, u'a') + family + flag;
    ClipboardItem flags = textItem(flagStart + flag + QString(20'000, u'z'), 90);
    // A colour item with no text at all: it loads whole, and its text stays absent.
    ClipboardItem noText = textItem(QString(), 70);
    noText.kind = ItemKind::color;
    noText.plainText.reset();
    noText.colorHex = QStringLiteral("#FF8000FF");

    // One row per stored item: whether it should load abridged, the text expected, and whether its
    // HTML and RTF should come back.
    struct Case {
        const char* name;
        ClipboardItem stored;
        bool abridged;
        std::optional<QString> text;
        bool html;
        bool rtf;
    };
    const Case cases[] = {
        {"long text", longPlain, true, kept, false, false},
        {"long text, large HTML and RTF", richAllLong, true, kept, false, false},
        {"large HTML", bigHtmlOnly, true, QStringLiteral("short"), false, false},
        {"large RTF", bigRtfOnly, true, QStringLiteral("short"), false, false},
        {"text at its limit, small HTML and RTF", atTheLimits, true, atTheLimits.plainText, false, false},
        {"text at its limit, empty HTML and RTF", emptyPayloads, false, atTheLimits.plainText, true, true},
        {"file item with a long list of paths", manyFiles, true, manyFiles.plainText->left(1024), false, false},
        {"no text", noText, false, std::nullopt, false, false},
        {"emoji after Devanagari", devanagari, true, devanagariStart, false, false},
        {"flag after a joined family", flags, true, flagStart, false, false},
    };

    Database db(dir());
    for (const Case& c : cases)
        db.insert(c.stored);
    // All cases are inserted first and loaded in one pass, so each row is judged in the same load.
    const QList<ClipboardItem> loaded = db.loadAll().items;
    ASSERT_EQ(loaded.size(), qsizetype(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Found by id, since loadAll orders by time and the order is not under test here.
        const auto found = std::find_if(loaded.cbegin(), loaded.cend(),
                                        [&](const ClipboardItem& item) { return item.id == c.stored.id; });
        ASSERT_NE(found, loaded.cend());
        EXPECT_EQ(found->abridged, c.abridged);
        EXPECT_EQ(found->plainText, c.text);
        // A payload that is expected to be left out must load absent, not empty.
        EXPECT_EQ(found->htmlString, c.html ? c.stored.htmlString : std::nullopt);
        EXPECT_EQ(found->rtfData, c.rtf ? c.stored.rtfData : std::nullopt);
        // Every other column reads as stored.
        ClipboardItem restored = *found;
        restored.plainText = c.stored.plainText;
        restored.htmlString = c.stored.htmlString;
        restored.rtfData = c.stored.rtfData;
        restored.abridged = false;
        EXPECT_EQ(restored, c.stored);

        // Whatever was abridged, loadItem must return the stored item exactly.
        EXPECT_EQ(db.loadItem(c.stored.id), c.stored);
    }
    // An unknown id yields no item rather than an error.
    EXPECT_EQ(db.loadItem(QUuid::createUuid()), std::nullopt);
}

// A file made elsewhere may store its texts as UTF-16: the launch must not
// read their stored bytes as UTF-8.
TEST_F(DatabaseTest, AbridgedLoadOfAUtf16FileReadsTheTextsAsText)
{
    {
        // Created by hand because the raw connection opens the file before any Database does.
        fs::create_directories(dir());
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((dir() / "kestrova.sqlite3").c_str(), &raw), SQLITE_OK);
        // SQLite fixes the encoding only when the file is first written, so a table is created and
        // dropped to write the header while UTF-16le is set.
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA encoding = 'UTF-16le'; CREATE TABLE scratch (x); DROP TABLE scratch;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    ClipboardItem file = textItem(QStringLiteral("/home/u/a.txt"), 10);
    file.kind = ItemKind::file;
    file.fileURLPaths = {QStringLiteral("/home/u/a.txt")};
    file.byteCount = 100000; // the file's size: the row looks long
    // 3000 "x" then 9000 "é", well past the cut; the first 1024 characters are all "x".
    const QString longText = QString(3000, u'x') + QString(9000, u'\u00e9');
    ClipboardItem rich = textItem(longText, 20);
    rich.kind = ItemKind::richText;
    rich.htmlString = QStringLiteral("<p>") + longText + QStringLiteral("</p>");
    // A large byte count is set on both items; the file item below still loads whole, so byteCount
    // alone does not make a row abridged.
    rich.byteCount = 50000;

    Database db(dir());
    db.insert(file);
    db.insert(rich);
    const QList<ClipboardItem> loaded = db.loadAll().items;
    ASSERT_EQ(loaded.size(), 2);
    // rich, at 20, is newer than file, at 10, so it loads first.
    EXPECT_EQ(loaded[0].id, rich.id);
    EXPECT_TRUE(loaded[0].abridged);
    EXPECT_EQ(loaded[0].plainText, longText.left(1024));
    EXPECT_EQ(loaded[0].htmlString, std::nullopt);
    EXPECT_EQ(loaded[1], file);
}

// Writing an abridged item would put part of its content over the whole.
TEST_F(DatabaseTest, AbridgedItemsAreNeverWritten)
{
    Database db(dir());
    // 3000 characters, past the cut, so the row loads abridged.
    const ClipboardItem whole = textItem(QString(3000, u'w'), 10);
    db.insert(whole);
    ClipboardItem abridged = db.loadAll().items.first();
    ASSERT_TRUE(abridged.abridged);
    // A copy that keeps the abridged flag under a new id, to check writes that would make a new
    // row.
    ClipboardItem otherID = abridged;
    otherID.id = QUuid::createUuid();

    struct Case {
        const char* name;
        std::function<void()> write;
        QUuid id;
    };
    const Case cases[] = {
        {"update", [&] { db.update(abridged); }, abridged.id},
        {"insert over the row", [&] { db.insert(abridged); }, abridged.id},
        {"insert as a new row", [&] { db.insert(otherID); }, otherID.id},
        {"update inserting a new row", [&] { db.update(otherID); }, otherID.id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Each write must throw; reaching the next line means it went through.
            c.write();
            ADD_FAILURE() << "the write was not refused";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.errorCase(), DatabaseError::Case::abridgedItem);
            // The message names the id of the item being written, the original's or the copy's.
            EXPECT_EQ(error.message(), QStringLiteral("Refusing to write item ") + UuidText::format(c.id) +
                                           QStringLiteral(": it holds only part of its content"));
        }
    }
    // After all four refusals the stored row is still whole.
    EXPECT_EQ(db.loadItem(whole.id), whole);
    // No refused write left a new row behind.
    EXPECT_EQ(db.loadItem(otherID.id), std::nullopt);
}

TEST_F(DatabaseTest, ACommitThatMakesTheLogLongLeavesTheCheckpointToTheRequest)
{
    // Over a thousand pages of log: the database file holds the text only
    // once the log is copied back into it.
    const QString bigText(4 * 1024 * 1024, u'k');
    const qint64 bigBytes = 4 * 1024 * 1024;
    struct Case {
        const char* name;
        bool request;
        int expectedRequests;
        bool copiedAtCommit;
    };
    const Case cases[] = {
        {"a request", true, 1, false},
        {"the request taken back", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so the first case's file size cannot carry over into the
        // second.
        QTemporaryDir folder;
        const fs::path directory = fs::path(folder.path().toStdString()) / "store";
        Database db(directory);
        int requests = 0;
        db.setCheckpointRequest([&] { ++requests; });
        // Setting an empty function takes back the request set on the line above.
        if (!c.request) db.setCheckpointRequest({});
        db.insert(textItem(QStringLiteral("short"), 10));
        EXPECT_EQ(requests, 0); // a short log is no reason
        db.insert(textItem(bigText, 20));
        // With a request set it is called once, for the long commit; with it taken back it is
        // never called.
        EXPECT_EQ(requests, c.expectedRequests);
        // With a request set, the commit leaves the log alone and the file stays under 4 MiB;
        // without one, the log is copied back at commit.
        EXPECT_EQ(QFileInfo(QString::fromStdString(db.filePath().string())).size() >= bigBytes, c.copiedAtCommit);
        // A passive checkpoint copies the log into the file, so afterwards both cases hold the
        // text there.
        db.checkpointPassive();
        EXPECT_GE(QFileInfo(QString::fromStdString(db.filePath().string())).size(), bigBytes);
    }
}

TEST_F(DatabaseTest, PinboardsLoadBySortOrderThenName)
{
    Database db(dir());
    const Pinboard b{QUuid::createUuid(), QStringLiteral("b"), QStringLiteral("red"), 1};
    const Pinboard a{QUuid::createUuid(), QStringLiteral("a"), QStringLiteral("green"), 1};
    // Sort order 0 places it first despite its name, and the colour name is stored without any
    // check.
    const Pinboard first{QUuid::createUuid(), QStringLiteral("z"), QStringLiteral("not a colour"), 0};
    for (const Pinboard& p : {b, a, first})
        db.insert(p);
    // first at 0, then a and b, which tie at 1 and are ordered by name.
    EXPECT_EQ(db.loadAll().pinboards, (QList<Pinboard>{first, a, b}));
}

TEST_F(DatabaseTest, BadRowsAreSkippedOrRepairedWithALogLine)
{
    const ClipboardItem good = textItem(QStringLiteral("good"), 10);
    {
        // Scoped so the store closes before raw inserts write to the file.
        Database db(dir());
        db.insert(good);
    }
    const QString folderID = UuidText::format(QUuid::createUuid());
    const QString badBoardID = UuidText::format(QUuid::createUuid());
    const QString badPathsID = UuidText::format(QUuid::createUuid());
    {
        RawSqlite raw(file());
        // An unknown kind: this row must be skipped.
        raw.exec(("INSERT INTO items (id, kind, created_at) VALUES ('" + folderID + "', 'folder', 1);").toUtf8());
        // An id that cannot be read: this row must be skipped.
        raw.exec("INSERT INTO items (id, kind, created_at) VALUES ('not-a-uuid', 'text', 2);");
        // An unreadable pinboard id: the row is kept and treated as history.
        raw.exec(
            ("INSERT INTO items (id, kind, created_at, pinboard_id) VALUES ('" + badBoardID + "', 'text', 3, 'xyz');")
                .toUtf8());
        // Paths stored as a JSON object, not an array: the row is kept with no paths.
        raw.exec(("INSERT INTO items (id, kind, created_at, file_paths) VALUES ('" + badPathsID +
                  "', 'file', 4, '{\"a\":1}');")
                     .toUtf8());
        // A pinboard row whose id cannot be read must be skipped.
        raw.exec("INSERT INTO pinboards (id, name, color_name) VALUES ('nope', 'x', 'red');");
        // Empty name and colour: this row is kept as it is.
        raw.exec(("INSERT INTO pinboards (id, name, color_name) VALUES ('" + UuidText::format(QUuid::createUuid()) +
                  "', '', '');")
                     .toUtf8());
    }
    // Started before the open, so lines logged by either the constructor or loadAll are captured.
    LogCapture log;
    Database db(dir());
    const Database::Contents contents = db.loadAll();
    // good at 10, badPaths at 4 and badBoard at 3 survive, newest first; the other two item rows
    // are skipped.
    ASSERT_EQ(contents.items.size(), 3);
    EXPECT_EQ(contents.items[0], good);
    EXPECT_EQ(UuidText::format(contents.items[1].id), badPathsID);
    EXPECT_TRUE(contents.items[1].fileURLPaths.isEmpty());
    EXPECT_EQ(UuidText::format(contents.items[2].id), badBoardID);
    EXPECT_FALSE(contents.items[2].pinboardID);
    ASSERT_EQ(contents.pinboards.size(), 1);
    EXPECT_EQ(contents.pinboards[0].colorName, ""); // an empty colour name stays empty

    EXPECT_TRUE(log.contains("[Kestrova] Skipping item " + folderID + " with unknown kind"));
    EXPECT_TRUE(log.contains("[Kestrova] Skipping item row with an unreadable id"));
    EXPECT_TRUE(
        log.contains("[Kestrova] Item " + badBoardID + " has an unreadable pinboard id; treating it as history"));
    // Matched on the prefix only, since the decoder's own text follows the colon; it must be
    // logged exactly once.
    EXPECT_TRUE(log.lines().filter("[Kestrova] Could not decode file paths for item " + badPathsID + ": ").size() == 1);
    EXPECT_TRUE(log.contains("[Kestrova] Skipping pinboard row with an unreadable id"));
}

TEST_F(DatabaseTest, PruneKeepsTheNewestHistoryAndNeverPinboardItems)
{
    Database db(dir());
    const QUuid board = QUuid::createUuid();
    const ClipboardItem older = textItem("older", 1), newer = textItem("newer", 2);
    // A pinboard item with the oldest time, which pruning must never take.
    const ClipboardItem pinned = textItem("pinned", 0, board);
    for (const ClipboardItem& i : {older, newer, pinned})
        db.insert(i);

    EXPECT_TRUE(db.pruneHistory(0).isEmpty());
    // A keep count of zero or below prunes nothing.
    EXPECT_TRUE(db.pruneHistory(-3).isEmpty());
    EXPECT_EQ(db.loadAll().items.size(), 3);

    // Keeping one history item removes older and returns it.
    EXPECT_EQ(ids(db.pruneHistory(1)), QList<QUuid>{older.id});
    // newer at 2, then pinned at 0; the pinboard item does not count toward the one kept.
    EXPECT_EQ(ids(db.loadAll().items), (QList<QUuid>{newer.id, pinned.id}));
    // Already within the limit, so a repeat prunes nothing.
    EXPECT_TRUE(db.pruneHistory(1).isEmpty());
}

TEST_F(DatabaseTest, PruneReturnsTheOldestHistoryRowsNewestFirstPastOlderPinboardCopies)
{
    Database db(dir());
    const QUuid board = QUuid::createUuid();
    QList<ClipboardItem> history;
    for (int i = 1; i <= 6; ++i)
        history << textItem(QString::number(i), i);
    // Pinboard copies older than, and in between, the history rows.
    for (const ClipboardItem& i : {textItem("p0", 0, board), textItem("p35", 3.5, board)})
        db.insert(i);
    for (const ClipboardItem& i : history)
        db.insert(i);

    // Six history rows fit a keep count of 6 or more, and the two pinboard items are not counted.
    EXPECT_TRUE(db.pruneHistory(6).isEmpty());
    EXPECT_TRUE(db.pruneHistory(60).isEmpty());
    // Keeping 2 leaves 6 and 5; 4, 3, 2 and 1 go, returned newest first, while p35 at 3.5 is
    // skipped over, not removed.
    EXPECT_EQ(ids(db.pruneHistory(2)), (QList<QUuid>{history[3].id, history[2].id, history[1].id, history[0].id}));
    const QList<ClipboardItem> left = db.loadAll().items;
    EXPECT_EQ(left.size(), 4);
    // Two history rows and the two pinboard items remain.
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const ClipboardItem& i) { return !i.pinboardID; }), 2);
}

TEST_F(DatabaseTest, DeleteItemsRunsOneStatementPer400Ids)
{
    Database db(dir());
    QList<QUuid> doomed;
    for (int i = 0; i < 401; ++i) {
        const ClipboardItem item = textItem(QString::number(i), i);
        db.insert(item);
        doomed << item.id;
    }
    const ClipboardItem kept = textItem("kept", 1000);
    db.insert(kept);

    // More than 400 parameters in one statement would not even compile.
    sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 400);
    // Static because the trace callback is a lambda without captures, as a C function pointer
    // requires, so it cannot reach a local.
    static QList<int> placeholderCounts;
    placeholderCounts.clear();
    // SQLITE_TRACE_STMT fires as each statement starts; sqlite3_sql gives the prepared text, with
    // its ? placeholders unexpanded.
    sqlite3_trace_v2(
        db.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void*, void* stmt, void*) {
            const QByteArray sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
            if (sql.startsWith("DELETE FROM items WHERE id IN (")) placeholderCounts << int(sql.count('?'));
            return 0;
        },
        nullptr);
    db.deleteItems(doomed);
    // Tracing is switched off before placeholderCounts is read and before the handle is used
    // again.
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);

    // 401 ids: one statement with 400 placeholders, then one with 1.
    EXPECT_EQ(placeholderCounts, (QList<int>{400, 1}));
    EXPECT_EQ(ids(db.loadAll().items), QList<QUuid>{kept.id});
    // An empty list must not build an empty IN () statement or throw.
    EXPECT_NO_THROW(db.deleteItems({}));
}

TEST_F(DatabaseTest, AFailingStatementRollsBackTheWholeOperation)
{
    Database db(dir());
    QList<QUuid> all;
    for (int i = 0; i < 401; ++i) {
        const ClipboardItem item = textItem(QString::number(i), i);
        db.insert(item);
        all << item.id;
    }
    // The oldest item refuses to go. Listed last, it lands in the second
    // chunk, after the first chunk is already deleted.
    std::reverse(all.begin(), all.end());
    RawSqlite raw(file());
    // The trigger aborts the delete of that one row only, with a fixed message checked below.
    raw.exec(("CREATE TRIGGER refuse BEFORE DELETE ON items WHEN old.id = '" + UuidText::format(all.last()) +
              "' BEGIN SELECT RAISE(ABORT, 'refused by test'); END;")
                 .toUtf8());

    try {
        db.deleteItems(all);
        FAIL() << "the delete should fail";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.errorCase(), DatabaseError::Case::stepFailed);
        // The message quotes the statement in angle brackets, followed by SQLite's error text.
        EXPECT_TRUE(error.message().startsWith("Could not execute statement <DELETE FROM items WHERE id IN (?"));
        EXPECT_TRUE(error.message().endsWith(">: refused by test"));
    }
    // All 401 rows remain, so the first chunk's delete was rolled back with the failing one.
    EXPECT_EQ(db.loadAll().items.size(), 401);
    // Clearing history must delete the refused row too, so it fails and rolls back as a whole.
    EXPECT_THROW(db.clearHistory(), DatabaseError);
    EXPECT_EQ(db.loadAll().items.size(), 401);
    // Keeping one history item means deleting the other 400, the refused oldest among them, so
    // this fails likewise.
    EXPECT_THROW(db.pruneHistory(1), DatabaseError);
    EXPECT_EQ(db.loadAll().items.size(), 401);
}

TEST_F(DatabaseTest, ClearHistoryAndDeletePinboard)
{
    Database db(dir());
    // Clearing an empty store returns no items and does not throw.
    EXPECT_TRUE(db.clearHistory().isEmpty());

    const Pinboard board{QUuid::createUuid(), QStringLiteral("Snippets"), QStringLiteral("purple"), 1};
    db.insert(board);
    ClipboardItem a = textItem("a", 1), b = textItem("b", 2);
    a.kind = ItemKind::image;
    a.plainText.reset();
    a.imageFileName = QStringLiteral("A.png");
    a.thumbFileName = QStringLiteral("A-thumb.png");
    // b has rich payloads but no files, so it is deleted without being returned.
    b.htmlString = QStringLiteral("<b>b</b>");
    b.rtfData = QByteArray("{\\rtf1 b}");
    const ClipboardItem low = textItem("low", 5, board.id), high = textItem("high", 1, board.id);
    ClipboardItem highSorted = high;
    // Gives the copy a sort order distinct from low's, while its time, 1, is older than low's 5.
    highSorted.sortOrder = 10;
    for (const ClipboardItem& i : {a, b, low, highSorted})
        db.insert(i);

    // Clearing 100,000 items must not read their contents only to find the
    // few image files: the columns SQLite is asked for are the proof.
    QStringList columnsRead;
    // The authorizer runs while each statement is prepared, once for each column it reads. The
    // lambda has no captures, so the list is passed through the user-data pointer.
    sqlite3_set_authorizer(
        db.handle(),
        [](void* read, int action, const char* table, const char* column, const char*, const char*) {
            if (action == SQLITE_READ && table && column && QByteArrayView(table) == "items")
                static_cast<QStringList*>(read)->append(QString::fromUtf8(column));
            return SQLITE_OK;
        },
        &columnsRead);
    const QList<ClipboardItem> cleared = db.clearHistory();
    // Removed before the loads below, which do read the content columns.
    sqlite3_set_authorizer(db.handle(), nullptr, nullptr);
    for (const char* content : {"plain_text", "html_string", "rtf_data"})
        EXPECT_FALSE(columnsRead.contains(QLatin1String(content))) << content;
    // Only a has image files, so only a is returned; b's row is deleted but not listed.
    ASSERT_EQ(ids(cleared), QList<QUuid>{a.id}) << "only the rows with files";
    EXPECT_EQ(cleared.first().imageFileName, a.imageFileName);
    EXPECT_EQ(cleared.first().thumbFileName, a.thumbFileName);
    // Only the two pinboard items remain.
    EXPECT_EQ(db.loadAll().items.size(), 2);

    // An unknown board deletes nothing and returns an empty list.
    EXPECT_TRUE(db.deletePinboard(QUuid::createUuid()).isEmpty());
    // Returns both of the board's items and deletes the board along with them.
    EXPECT_EQ(ids(db.deletePinboard(board.id)), (QList<QUuid>{highSorted.id, low.id}));
    const Database::Contents contents = db.loadAll();
    EXPECT_TRUE(contents.items.isEmpty());
    EXPECT_TRUE(contents.pinboards.isEmpty());
}

TEST_F(DatabaseTest, NewerSchemaIsRefusedAndLeftUnchanged)
{
    fs::create_directories(dir());
    {
        RawSqlite raw(file());
        // The table makes the file non-empty so its bytes can be compared; version 2 is one past
        // what the store accepts.
        raw.exec("CREATE TABLE future (x); PRAGMA user_version = 2;");
    }
    QFile f(QString::fromStdString(file().string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A snapshot of the bytes, to prove the refused open wrote nothing.
    const QByteArray before = f.readAll();
    f.close();

    try {
        Database db(dir());
        FAIL() << "a version 2 file must be refused";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.errorCase(), DatabaseError::Case::unsupportedSchemaVersion);
        EXPECT_EQ(error.message(), "Database schema version 2 is newer than this build supports");
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // No log file was made, so the refused open never switched the file to WAL.
    EXPECT_FALSE(fs::exists(dir() / "kestrova.sqlite3-wal"));
}

TEST_F(DatabaseTest, ACorruptFileIsReportedAndKept)
{
    fs::create_directories(dir());
    // A text file, repeated to a size past SQLite's header, which SQLite must reject.
    const QByteArray garbage =
        QByteArray("this is not a database, just some text the user may care about\n").repeated(100);
    QFile f(QString::fromStdString(file().string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(garbage);
    f.close();

    try {
        Database db(dir());
        FAIL() << "a non-SQLite file must be refused";
    } catch (const DatabaseError& error) {
        // Checked against SQLite's own message, which the error carries.
        EXPECT_TRUE(error.message().contains("file is not a database")) << error.message().toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is neither overwritten nor removed.
    EXPECT_EQ(f.readAll(), garbage);
}

TEST_F(DatabaseTest, AFolderThatCannotBeCreatedIsAFileSystemError)
{
    // /dev/null is not a folder, so the store folder cannot be made under it, and the filesystem
    // error passes through unwrapped.
    EXPECT_THROW(Database db("/dev/null/kestrova"), fs::filesystem_error);
}

namespace {
// lstat reports a link's own mode, not its target's. A missing path gives 0, and the 07777 mask
// keeps the setuid, setgid and sticky bits, so any stray bit fails a comparison.
mode_t modeOf(const fs::path& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}
} // namespace

// A folder and files left open to others by an earlier run (another umask, a
// restored backup) are closed at open; the parent folder is the user's own
// business and stays as it is.
TEST_F(DatabaseTest, AnOpenFolderAndFilesLeftByAnEarlierRunAreMadePrivate)
{
    // The parent is set open so the test can show the store leaves it as it is.
    ASSERT_EQ(::chmod(temp.path().toLocal8Bit().constData(), 0755), 0);
    fs::create_directories(dir());
    ASSERT_EQ(::chmod(dir().c_str(), 0755), 0);
    // Created 0644 and then set to it again, since the process umask may have cut the mode given
    // to open.
    ASSERT_EQ(::close(::open(file().c_str(), O_WRONLY | O_CREAT, 0644)), 0);
    ASSERT_EQ(::chmod(file().c_str(), 0644), 0);
    // An earlier process still holding the file keeps its -wal and -shm.
    RawSqlite earlier(file());
    // WAL mode and a write make the -wal and -shm files, which SQLite creates with the database
    // file's 0644 mode.
    earlier.exec("PRAGMA journal_mode = WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1);");
    const fs::path wal = file().string() + "-wal";
    const fs::path shm = file().string() + "-shm";
    ASSERT_EQ(modeOf(wal), 0644u);
    ASSERT_EQ(modeOf(shm), 0644u);
    // The earlier connection must really hold locks on the shared memory for the check after
    // opening to mean anything.
    ASSERT_GT(posixLocksHeldOn(shm), 0);

    Database db(dir());
    // Changed by path: a descriptor opened and closed for it would have
    // dropped the earlier connection's locks along with it.
    EXPECT_GT(posixLocksHeldOn(shm), 0) << "the locks on the shared memory";
    // Only the store folder and its files change; the parent keeps 0755.
    EXPECT_EQ(modeOf(temp.path().toStdString()), 0755u);
    EXPECT_EQ(modeOf(dir()), 0700u);
    for (const fs::path& path : {file(), wal, shm})
        EXPECT_EQ(modeOf(path), 0600u) << path;
    // The store still writes alongside the earlier connection.
    EXPECT_NO_THROW(db.insert(textItem(QStringLiteral("after"), 1)));
}

TEST_F(DatabaseTest, ALinkInPlaceOfTheFileIsRefusedAndNothingIsWrittenWhereItPoints)
{
    const fs::path elsewhere = fs::path(temp.path().toStdString()) / "elsewhere";
    fs::create_directories(elsewhere);
    {
        // A real database with one item, whose bytes must survive every refused open.
        Database target(elsewhere); // an existing database the link points at
        target.insert(textItem(QStringLiteral("theirs"), 1));
    }
    const fs::path existing = elsewhere / "kestrova.sqlite3";
    // Never created: a link to it dangles.
    const fs::path dangling = elsewhere / "planted.sqlite3";
    QFile existingFile(QString::fromStdString(existing.string()));
    ASSERT_TRUE(existingFile.open(QIODevice::ReadOnly));
    const QByteArray before = existingFile.readAll();
    existingFile.close();

    for (const fs::path& target : {dangling, existing}) {
        SCOPED_TRACE(target.string());
        fs::create_directories(dir());
        // Clears the link left by the previous pass; std::filesystem::remove returns false without
        // throwing when nothing is there.
        fs::remove(file());
        fs::create_symlink(target, file());
        try {
            Database db(dir());
            FAIL() << "a link must be refused";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.errorCase(), DatabaseError::Case::openFailed) << error.message().toStdString();
        }
        // The link itself is left in place, neither removed nor replaced.
        EXPECT_TRUE(fs::is_symlink(file()));
    }
    EXPECT_FALSE(fs::exists(dangling)) << "no database made where the dangling link points";
    ASSERT_TRUE(existingFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(existingFile.readAll(), before);
}

// Dotfile managers and some systems make the home, the data home or the
// program's own folder a link: the history is kept there all the same, in the
// folder the link names, and a later open through the real path finds it.
TEST_F(DatabaseTest, FoldersReachedThroughLinksAreOrdinaryPlaces)
{
    struct Case {
        const char* name;
        // The real folder, and the path through a link that names it.
        fs::path real;
        fs::path linked;
    };
    // Builds three layouts: a linked home, a linked data folder, and a linked program folder.
    const fs::path root = temp.path().toStdString();
    fs::create_directories(root / "real-home/.local/share");
    fs::create_symlink(root / "real-home", root / "home");
    fs::create_directories(root / "elsewhere/share");
    fs::create_directories(root / "home2/.local");
    fs::create_symlink(root / "elsewhere/share", root / "home2/.local/share");
    fs::create_directories(root / "dotfiles/Kestrova");
    fs::create_directories(root / "home3/.local/share");
    fs::create_symlink(root / "dotfiles/Kestrova", root / "home3/.local/share/Kestrova");
    const QList<Case> cases{
        {"the home is a link", root / "real-home/.local/share/Kestrova", root / "home/.local/share/Kestrova"},
        {"the data home is a link", root / "elsewhere/share/Kestrova", root / "home2/.local/share/Kestrova"},
        {"the folder itself is a link", root / "dotfiles/Kestrova", root / "home3/.local/share/Kestrova"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Database db(c.linked);
            // filePath is the resolved path in the real folder, not the path through the link.
            EXPECT_EQ(db.filePath(), c.real / Database::fileName);
            db.insert(textItem(QStringLiteral("kept"), 1));
        }
        // The file was made as a regular file inside the real folder.
        EXPECT_FALSE(fs::is_symlink(c.real / Database::fileName));
        // The owner-only mode lands on the real folder the link names.
        EXPECT_EQ(modeOf(c.real), 0700u);
        // Opening by the real path finds the item written through the link.
        Database again(c.real);
        EXPECT_EQ(again.loadAll().items.size(), 1);
    }
}

// SQLite would open such a file read-only without a word, and every capture
// would then fail.
TEST_F(DatabaseTest, AFileThatCannotBeWrittenIsRefusedUnchanged)
{
    // Owner read-only, then read-only for all: neither leaves the owner a write bit.
    for (const mode_t mode : {mode_t(0400), mode_t(0444)}) {
        SCOPED_TRACE(mode);
        // Each mode starts from a new store, so the previous pass's chmod cannot carry over.
        fs::remove_all(dir());
        {
            Database db(dir());
            db.insert(textItem(QStringLiteral("kept"), 1));
        }
        // Set after the store closes, so only the second open meets the read-only file.
        ASSERT_EQ(::chmod(file().c_str(), mode), 0);
        QFile f(QString::fromStdString(file().string()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        FileModesBind asTheUser;
        try {
            Database db(dir());
            FAIL() << "a read-only file must be refused";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.errorCase(), DatabaseError::Case::openFailed);
            // The error names the path and carries SQLite's read-only error text.
            EXPECT_EQ(error.message(), QStringLiteral("Could not open database at ") +
                                           QString::fromStdString(file().string()) +
                                           QStringLiteral(": attempt to write a readonly database"));
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        f.close();
        // No write bit is added, so the refused open left the file's mode as set.
        EXPECT_EQ(modeOf(file()) & 0222, 0u) << "never made writable";
    }
}
