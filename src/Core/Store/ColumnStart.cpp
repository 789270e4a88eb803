#include "Core/Store/ColumnStart.h"

#include <sqlite3.h>

ColumnStart::ColumnStart(sqlite3* db, const char* column) : m_db(db), m_column(column) {}

ColumnStart::~ColumnStart()
{
    if (m_blob) sqlite3_blob_close(m_blob);
}

bool ColumnStart::open(qint64 rowid)
{
    // Moving an open handle to another row is cheaper than opening one; a
    // failed move leaves the handle unusable, so it is closed.
    if (m_blob) {
        if (sqlite3_blob_reopen(m_blob, rowid) == SQLITE_OK) return true;
        sqlite3_blob_close(m_blob);
        m_blob = nullptr;
    }
    if (sqlite3_blob_open(m_db, "main", "items", m_column, rowid, 0, &m_blob) == SQLITE_OK) return true;
    if (m_blob) sqlite3_blob_close(m_blob);
    m_blob = nullptr;
    return false;
}

qint64 ColumnStart::size() const
{
    return m_blob ? sqlite3_blob_bytes(m_blob) : 0;
}

std::optional<QByteArray> ColumnStart::read(qint64 bytes)
{
    if (!m_blob || bytes < 0 || bytes > size()) return std::nullopt;
    QByteArray data(bytes, Qt::Uninitialized);
    if (sqlite3_blob_read(m_blob, data.data(), int(bytes), 0) != SQLITE_OK) return std::nullopt;
    return data;
}
