/*
 * Builds a history store over a SQLite file and an images folder, and gives tests helpers to seed
 * rows, write image files, run or force-fail SQL, and read results back. Tests seed rows through
 * db before calling open(), which builds the store on that same connection. stored() reads through
 * a fresh connection to see what the file holds, while scalar(), execute() and failOn() act on the
 * store's own connection.
 */
#pragma once
// A history store over a real SQLite file and a real images folder in a
// temporary directory, with a fake clock and a manual scheduler.
#include "Core/Models/UuidText.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Store/Database.h"
#include "Core/Store/HistoryStore.h"
#include "Platform/Fake/FakeClock.h"
#include "Platform/Fake/ManualScheduler.h"
#include "Platform/Fake/MemoryUserDefaults.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/TextItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

// Lets gtest print a QUuid in failure messages in UuidText form.
inline void PrintTo(const QUuid& id, std::ostream* os)
{
    *os << UuidText::format(id).toStdString();
}

class HistoryStoreFixture : public ::testing::Test {
  protected:
    // Seeded items are dated around t0, and the clock starts 10,000 seconds later, so captures are
    // newer than every seeded item.
    static constexpr double t0 = 1'700'000'000.0;

    QTemporaryDir temp;
    // Members are built in declaration order, so temp exists before db opens a file in it. Because
    // store is declared after db, store is destroyed before its connection.
    std::unique_ptr<Database> db = std::make_unique<Database>(dbDir());
    MemoryUserDefaults defaults;
    AppSettings settings{defaults, nullptr, BuildInfo{}};
    FakeClock clock{t0 + 10'000};
    ManualScheduler scheduler;
    std::unique_ptr<HistoryStore> store;

    std::filesystem::path dbDir() const { return std::filesystem::path(temp.path().toStdString()) / "db"; }
    QString imagesDir() const { return temp.path() + QStringLiteral("/Images"); }

    HistoryStore& open()
    {
        // Each call replaces any earlier store, so seed() must run before this.
        store = std::make_unique<HistoryStore>(*db, settings, imagesDir(), clock, scheduler);
        return *store;
    }

    // Makes every statement of that kind on the table fail, on the store's
    // own connection.
    void failOn(const char* event, const char* table)
    {
        // For example, failOn("DELETE", "items") creates the trigger fail_DELETE_items, which
        // aborts every DELETE on items. Calling it twice with the same arguments fails the
        // assertion, because the trigger name already exists.
        const QByteArray sql = QByteArray("CREATE TRIGGER fail_") + event + '_' + table + " BEFORE " + event + " ON " +
                               table + " BEGIN SELECT RAISE(ABORT, 'forced failure'); END;";
        ASSERT_EQ(sqlite3_exec(db->handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void execute(const char* sql) { ASSERT_EQ(sqlite3_exec(db->handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK); }

    // The first column of the first row, read on the store's connection.
    QString scalar(const char* sql) const
    {
        sqlite3_stmt* statement = nullptr;
        // If preparing fails, statement stays null and the result is an empty string, which is
        // also the result when no row or a NULL value comes back. Finalizing a null statement does
        // nothing.
        sqlite3_prepare_v2(db->handle(), sql, -1, &statement, nullptr);
        QString result;
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return result;
    }

    // The database's message for an operation that fails the same way.
    static QString errorOf(const std::function<void()>& operation)
    {
        // Returns the DatabaseError's message. Any other exception propagates to the caller, and
        // an operation that does not throw records a failure and returns an empty string.
        try {
            operation();
        } catch (const DatabaseError& error) {
            return error.message();
        }
        ADD_FAILURE() << "the operation did not fail";
        return {};
    }

    // What a fresh connection finds in the file.
    Database::Contents stored() const { return Database(dbDir()).loadAll(); }
    QList<QUuid> storedItemIDs() const { return ids(stored().items); }

    static QList<QUuid> ids(const QList<ClipboardItem>& items)
    {
        QList<QUuid> result;
        for (const ClipboardItem& item : items)
            result << item.id;
        return result;
    }
    static QStringList texts(const QList<ClipboardItem>& items)
    {
        QStringList result;
        for (const ClipboardItem& item : items)
            result << item.plainText.value_or(QStringLiteral("<none>"));
        return result;
    }
    static QStringList texts(const VisibleItems& items) { return texts(items.toList()); }

    static ClipboardItem text(const QString& text, double createdAt, std::optional<QUuid> pinboard = std::nullopt,
                              double sortOrder = 0)
    {
        return textItem(text, createdAt, pinboard, sortOrder);
    }

    // An image item named as the capture names it, with both files written.
    ClipboardItem image(double createdAt, qint64 byteCount = 1234, bool separateThumbnail = true)
    {
        ClipboardItem item;
        item.id = QUuid::createUuid();
        item.kind = ItemKind::image;
        item.imageFileName = UuidText::format(item.id) + QStringLiteral(".png");
        // Without a separate thumbnail, both names point to one file, which is then written twice
        // with the same content.
        item.thumbFileName =
            separateThumbnail ? UuidText::format(item.id) + QStringLiteral("-thumb.png") : *item.imageFileName;
        item.pixelSize = PixelSize{800, 600};
        item.byteCount = byteCount;
        item.createdAt = createdAt;
        writeImageFile(*item.imageFileName);
        writeImageFile(*item.thumbFileName);
        return item;
    }

    void writeImageFile(const QString& name, const QByteArray& content = "png bytes")
    {
        // Creates the folder on each write, so images can be written before any store exists.
        QDir().mkpath(imagesDir());
        QFile file(imagesDir() + u'/' + name);
        // An assertion failure here returns from this helper only, so the calling test goes on
        // running.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    bool imageFileExists(const std::optional<QString>& name) const
    {
        // An item with no file name counts as having no file.
        return name && QFile::exists(imagesDir() + u'/' + *name);
    }

    Pinboard pinboardRow(const QString& name, double sortOrder)
    {
        // Each call creates a new id with the fixed color "blue", and the row is written
        // immediately, before or after open().
        const Pinboard pinboard{QUuid::createUuid(), name, QStringLiteral("blue"), sortOrder};
        db->insert(pinboard);
        return pinboard;
    }
    // Stores the items as rows before the store is opened.
    void seed(const QList<ClipboardItem>& items)
    {
        for (const ClipboardItem& item : items)
            db->insert(item);
    }
};
