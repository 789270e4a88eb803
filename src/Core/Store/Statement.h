#pragma once
#include "Core/Models/ItemText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// One prepared statement of the store. Finalized as soon as stepping reaches
// its end, on every error, and in any case when destroyed. Never reused.
class Statement {
  public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bindText(int position, const std::optional<QString>& text);
    void bindItemText(int position, const ItemText& text);
    void bindBlob(int position, const std::optional<QByteArray>& data);
    void bindOptionalInt64(int position, const std::optional<qint64>& value);
    void bindInt64(int position, qint64 value);
    void bindDouble(int position, double value);
    // A value read elsewhere, with its own type (a REAL stays REAL).
    void bindValue(int position, const sqlite3_value* value);

    // Steps once: true for a row, false at the end (which finalizes).
    // Anything else raises stepFailed.
    bool step();
    // Steps to the end, skipping rows.
    void run();

    // Column reads of the current row.
    bool isNull(int column) const;
    std::optional<QString> text(int column) const;
    std::optional<QByteArray> blob(int column) const;
    // The column's UTF-8 bytes, without a copy: valid until the next step
    // or column read. Empty for NULL.
    QByteArrayView utf8(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    // The column as SQLite holds it, valid until the next step: copy it
    // (sqlite3_value_dup) to keep it.
    sqlite3_value* value(int column) const;

    const QString& sql() const { return m_sql; }

  private:
    void finalize();
    void check(int result);
    [[noreturn]] void fail();
    // Binds the bytes in place: SQLite reads them until the statement is
    // finalized, so they are kept until then instead of copied (a captured
    // text may be megabytes long).
    void bindKeptText(int position, QByteArray utf8);

    sqlite3* m_db;
    sqlite3_stmt* m_handle = nullptr;
    QString m_sql;
    QList<QByteArray> m_bound;
};

// SQLite's error text for the connection, or "unknown SQLite error".
QString sqliteMessage(sqlite3* db);
