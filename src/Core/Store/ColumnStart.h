#pragma once
#include <QByteArray>
#include <optional>

struct sqlite3;
struct sqlite3_blob;

// The start of one text or blob column of the items table, read through
// SQLite's incremental I/O: only the pages holding the bytes asked for are
// read, where a SELECT reads the whole value (a megabyte for a long text).
// Read-only; one row at a time.
class ColumnStart {
  public:
    ColumnStart(sqlite3* db, const char* column);
    ~ColumnStart();
    ColumnStart(const ColumnStart&) = delete;
    ColumnStart& operator=(const ColumnStart&) = delete;

    // Moves to the row; false when its value cannot be read this way (no
    // such row, a value that is neither text nor blob, an I/O error).
    bool open(qint64 rowid);
    // The value's size in bytes (UTF-8 for a text).
    qint64 size() const;
    // Its first `bytes` bytes, at most size(); none on a read failure.
    std::optional<QByteArray> read(qint64 bytes);

  private:
    sqlite3* m_db;
    const char* m_column;
    sqlite3_blob* m_blob = nullptr;
};
