// A large history loads on several connections at once, one range of
// created_at each: the list must be the one a single read gives, or, when
// another program commits between the connections' snapshots, that read.
#include "Core/Models/UuidText.h"
#include "Core/Store/Database.h"
#include "support/LogCapture.h"
#include "support/TextItem.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

const QString kOneConnection = QStringLiteral("[Kestrova] Reading the history on one connection: ");

void exec(const fs::path& file, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << (error ? error : "");
}

ClipboardItem item(const QString& text, double createdAt)
{
    return textItem(text, createdAt);
}

class DatabaseParallelLoadTest : public ::testing::Test {
  protected:
    static constexpr qsizetype kRows = 400;
    static constexpr double kNewest = 5000;
    static constexpr double kTied = 3000;

    QTemporaryDir temp;
    fs::path dir() const { return fs::path(temp.path().toStdString()) / "store"; }
    fs::path file() const { return dir() / Database::fileName; }

    // Rows 0-59 share the newest created_at, rows 180-270 another one (every
    // split of 400 rows into 2 to 8 ranges puts a bound inside one of them),
    // and long texts, payloads, pinboard copies and rows that are skipped or
    // logged lie all over, inside the runs too.
    void writeAwkwardHistory()
    {
        const QUuid board = QUuid::createUuid();
        const QStringList apps = {QStringLiteral("Editor"), QStringLiteral("Terminal"), QStringLiteral("Browser")};
        Database db(dir());
        for (qsizetype row = 0; row < kRows; ++row) {
            const double createdAt = row < 60 ? kNewest : row >= 180 && row <= 270 ? kTied : kNewest - double(row);
            ClipboardItem stored = item(QStringLiteral("row %1 \u00e9t\u00e9").arg(row), createdAt);
            stored.sourceAppName = apps[row % apps.size()];
            if (row % 7 == 0) {
                // Long enough to be read in place by its start, with clusters
                // the cut must keep whole.
                stored.plainText = QString(1020, u'a') + QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") +
                                   QString(20'000 + int(row), u'z');
                stored.byteCount = stored.plainText.toUtf8().size();
            } else if (row % 11 == 0) {
                // Long, but in a row whose byte count says short: read whole, then cut.
                stored.plainText = QString(1500, u'\u0928') + QString::number(row);
                stored.byteCount = 10;
            }
            if (row % 13 == 0) {
                stored.kind = ItemKind::richText;
                // An empty payload is kept, any other left in the row.
                stored.htmlString = row % 2 ? QStringLiteral("") : QStringLiteral("<b>%1</b>").arg(row);
                stored.rtfData = row % 2 ? QByteArray("") : QByteArray("{\\rtf1 small}");
            } else if (row % 17 == 0) {
                stored.kind = ItemKind::richText;
                stored.htmlString = QStringLiteral("<p>") + QString(5000, u'h') + QStringLiteral("</p>");
                stored.rtfData = QByteArray(5000, 'r');
                stored.byteCount = 30'000;
            }
            if (row % 19 == 0) stored.pinboardID = board;
            if (row % 29 == 0) {
                stored.kind = ItemKind::file;
                stored.fileURLPaths = {QStringLiteral("/home/u/file-%1.txt").arg(row)};
            }
            db.insert(stored);
        }
        // Rows the read skips or repairs with a log line, one in each run
        // of equal values and others between.
        const auto raw = [&](const QString& id, const char* kind, double createdAt, const char* extra = "NULL",
                             const char* paths = "'[]'") {
            exec(file(), QStringLiteral("INSERT INTO items (id, kind, created_at, pinboard_id, file_paths) "
                                        "VALUES ('%1', '%2', %3, %4, %5);")
                             .arg(id, QLatin1String(kind), QString::number(createdAt), QLatin1String(extra),
                                  QLatin1String(paths)));
        };
        raw(QStringLiteral("not-a-uuid"), "text", kNewest);
        raw(UuidText::format(QUuid::createUuid()), "folder", kTied);
        raw(UuidText::format(QUuid::createUuid()), "text", kNewest - 100, "'xyz'");
        raw(UuidText::format(QUuid::createUuid()), "file", kNewest - 300, "NULL", "'{\"a\":1}'");
        raw(QStringLiteral("also-not-a-uuid"), "text", kNewest - 350);
    }

    struct Loaded {
        QList<ClipboardItem> items;
        QStringList log;
        int readsBegun = 0;
    };

    Loaded load(qint64 minimumRows, int threads, const std::function<void()>& onReadsBegun = {})
    {
        Loaded loaded;
        Database db(dir());
        db.setParallelLoad(minimumRows, threads, [&] {
            ++loaded.readsBegun;
            if (onReadsBegun) onReadsBegun();
        });
        LogCapture log;
        loaded.items = db.loadAll().items;
        loaded.log = log.lines();
        return loaded;
    }

    Loaded singleRead() { return load(std::numeric_limits<qint64>::max(), 1); }
};

void expectSameItems(const QList<ClipboardItem>& actual, const QList<ClipboardItem>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].abridged, expected[i].abridged);
        EXPECT_TRUE(actual[i] == expected[i]) << UuidText::format(actual[i].id).toStdString() << " instead of "
                                              << UuidText::format(expected[i].id).toStdString();
    }
}

} // namespace

TEST_F(DatabaseParallelLoadTest, RangesReadTogetherGiveTheSingleReadsListAndLogLines)
{
    writeAwkwardHistory();
    const Loaded single = singleRead();
    ASSERT_EQ(single.items.size(), kRows + 2); // the unreadable ids and the folder are skipped
    ASSERT_EQ(single.readsBegun, 0);
    ASSERT_EQ(single.log.size(), 5);
    // The fixture holds what it is meant to: ties, abridged rows, payloads.
    EXPECT_EQ(single.items.first().createdAt, kNewest);
    EXPECT_GT(std::count_if(single.items.cbegin(), single.items.cend(),
                            [](const ClipboardItem& i) { return i.abridged && !i.htmlString; }),
              50);
    EXPECT_TRUE(std::any_of(single.items.cbegin(), single.items.cend(),
                            [](const ClipboardItem& i) { return i.htmlString && i.pinboardID; }));

    for (const int threads : {2, 3, 4, 8}) {
        SCOPED_TRACE(threads);
        const Loaded parallel = load(100, threads);
        EXPECT_EQ(parallel.readsBegun, 1);
        expectSameItems(parallel.items, single.items);
        EXPECT_EQ(parallel.log, single.log);
    }
    // Below the threshold, one read.
    EXPECT_EQ(load(kRows + 100, 4).readsBegun, 0);
}

TEST_F(DatabaseParallelLoadTest, ACommitBetweenTheSnapshotsIsReadAgainOnOneConnection)
{
    writeAwkwardHistory();
    const Loaded before = singleRead();
    // Every range has begun its read, each on its own snapshot; then another
    // program changes one row in the newest range and adds one.
    const QUuid changed = before.items[3].id;
    const Loaded parallel = load(100, 4, [&] {
        exec(file(),
             QStringLiteral("UPDATE items SET plain_text = 'changed' WHERE id = '%1';").arg(UuidText::format(changed)));
        Database(dir()).insert(item(QStringLiteral("added"), kTied));
    });
    ASSERT_EQ(parallel.readsBegun, 1);
    const Loaded after = singleRead();
    ASSERT_EQ(after.items.size(), before.items.size() + 1);
    expectSameItems(parallel.items, after.items);
    EXPECT_EQ(parallel.items[3].plainText, QStringLiteral("changed"));
    // The lines of the read that counts, once each.
    QStringList expectedLog = after.log;
    expectedLog.prepend(kOneConnection + QStringLiteral("it changed while it was read in parallel"));
    EXPECT_EQ(parallel.log, expectedLog);
}

// The copies captured after a launch go in front of the history: both reads
// leave room there, so the first of them move none of the loaded items.
TEST_F(DatabaseParallelLoadTest, BothReadsLeaveRoomInFrontForTheNextCaptures)
{
    writeAwkwardHistory();
    for (const bool inRanges : {false, true}) {
        SCOPED_TRACE(inRanges ? "ranges" : "single read");
        Loaded loaded = inRanges ? load(100, 4) : singleRead();
        ASSERT_EQ(loaded.readsBegun, inRanges ? 1 : 0);
        QList<ClipboardItem> items = std::move(loaded.items);
        ASSERT_TRUE(items.isDetached());
        const ClipboardItem* const oldest = &items.last();
        for (int i = 0; i < 100; ++i)
            items.insert(0, item(QStringLiteral("captured %1").arg(i), kNewest + 1 + i));
        EXPECT_EQ(&items.last(), oldest) << "the loaded items were moved";
    }
}

// Another program commits after the ranges were counted and before their
// reads begin, so every read meets more rows than its range was counted
// with: each must stop at its count, since its places in the list end there
// (the oldest range's at the list's end), and the change then sends the
// launch to one connection.
TEST_F(DatabaseParallelLoadTest, ACommitBetweenCountingAndReadingIsNotReadPastTheCounts)
{
    writeAwkwardHistory();
    Loaded parallel;
    bool added = false;
    const auto threads = [] {
        const fs::path tasks("/proc/self/task");
        return std::distance(fs::directory_iterator(tasks), fs::directory_iterator());
    };
    {
        Database db(dir());
        const auto before = threads();
        // The readers are given every chance to run to their end before the
        // change is noticed and stops them.
        db.setParallelLoad(100, 4, [&] {
            ++parallel.readsBegun;
            // Whether they got there or not, the load must not read past its counts.
            static_cast<void>(QTest::qWaitFor([&] { return threads() == before; }, 10'000));
        });
        // The read's columns are asked for after the counts and before the
        // readers open their connections.
        struct Hook {
            bool* added;
            fs::path file;
        } hook{&added, file()};
        sqlite3_trace_v2(
            db.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* context, void* statement, void*) {
                auto* hook = static_cast<Hook*>(context);
                if (*hook->added || qstrcmp(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)), "PRAGMA encoding;"))
                    return 0;
                *hook->added = true;
                Database other(hook->file.parent_path());
                sqlite3_exec(other.handle(), "BEGIN;", nullptr, nullptr, nullptr);
                // Newer than the newest range's first row, and older than the
                // oldest range's last: far more than the list has room for.
                for (int i = 0; i < 20'000; ++i) {
                    other.insert(item(QStringLiteral("newer %1").arg(i), kNewest + 1 + i));
                    other.insert(item(QStringLiteral("older %1").arg(i), 1 + i));
                }
                sqlite3_exec(other.handle(), "COMMIT;", nullptr, nullptr, nullptr);
                return 0;
            },
            &hook);
        LogCapture log;
        parallel.items = db.loadAll().items;
        parallel.log = log.lines();
        sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    }
    ASSERT_TRUE(added);
    ASSERT_EQ(parallel.readsBegun, 1);
    const Loaded after = singleRead();
    ASSERT_EQ(after.items.size(), kRows + 2 + 40'000);
    expectSameItems(parallel.items, after.items);
    EXPECT_TRUE(parallel.log.contains(kOneConnection + QStringLiteral("it changed while it was read in parallel")))
        << parallel.log.join(u'\n').toStdString();
}
