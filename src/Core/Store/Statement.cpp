/*
 * Wraps one SQLite prepared statement. The constructor prepares it or throws. Each bind keeps its
 * UTF-8 text or blob bytes in m_bound, so SQLite reads them in place without a copy. step()
 * advances through rows and finalizes at the end. Every failing call finalizes first and then
 * throws a DatabaseError. Column reads look at the current row only.
 */
#include "Core/Store/Statement.h"

#include "Core/Store/DatabaseError.h"

#include <sqlite3.h>

QString sqliteMessage(sqlite3* db)
{
    // A null connection, or one with no message, falls back to the fixed text, so every thrown
    // error carries some message.
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return message ? QString::fromUtf8(message) : QStringLiteral("unknown SQLite error");
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const int result = sqlite3_prepare_v2(db, utf8.constData(), -1, &m_handle, nullptr);
    if (result != SQLITE_OK || !m_handle) {
        // The message is read before finalize() so the throw reports the prepare error. The handle
        // is finalized here because a constructor that throws never runs the destructor.
        const QString message = sqliteMessage(db);
        finalize();
        throw DatabaseError::prepareFailed(sql, message);
    }
}

Statement::~Statement()
{
    finalize();
}

void Statement::finalize()
{
    if (m_handle) {
        sqlite3_finalize(m_handle);
        m_handle = nullptr;
    }
}

void Statement::fail()
{
    // Both are read before finalize(), so the throw carries the failing call's message and
    // extended code. A null connection reports code 0.
    const QString message = sqliteMessage(m_db);
    const int code = m_db ? sqlite3_extended_errcode(m_db) : 0;
    finalize();
    throw DatabaseError::stepFailed(m_sql, message, code);
}

void Statement::check(int result)
{
    // Any result but SQLITE_OK throws, bind failures included, so they also surface as stepFailed.
    if (result != SQLITE_OK) fail();
}

void Statement::bindText(int position, const std::optional<QString>& text)
{
    if (!text) {
        check(sqlite3_bind_null(m_handle, position));
        return;
    }
    // A present text, even an empty one, is bound as text rather than NULL.
    bindKeptText(position, text->toUtf8());
}

void Statement::bindItemText(int position, const ItemText& text)
{
    if (!text) {
        check(sqlite3_bind_null(m_handle, position));
        return;
    }
    bindKeptText(position, text.toUtf8());
}

void Statement::bindKeptText(int position, QByteArray utf8)
{
    // SQLite gets the kept array's heap bytes. Later appends may move the QByteArray objects
    // inside the list but not their bytes, so the pointer stays valid until finalize()
    // (SQLITE_STATIC: SQLite never copies). Every bind adds an entry, so rebinding a position
    // keeps the old bytes too.
    m_bound.append(std::move(utf8));
    const QByteArray& kept = m_bound.last();
    check(sqlite3_bind_text64(m_handle, position, kept.constData(), sqlite3_uint64(kept.size()), SQLITE_STATIC,
                              SQLITE_UTF8));
}

void Statement::bindBlob(int position, const std::optional<QByteArray>& data)
{
    if (!data) {
        check(sqlite3_bind_null(m_handle, position));
    } else if (data->isEmpty()) {
        // A zero-length blob keeps the BLOB type, so blob() later returns an empty array rather
        // than nullopt.
        check(sqlite3_bind_zeroblob(m_handle, position, 0)); // empty, not NULL
    } else {
        m_bound.append(*data); // shared, not copied
        check(sqlite3_bind_blob64(m_handle, position, m_bound.last().constData(), sqlite3_uint64(data->size()),
                                  SQLITE_STATIC));
    }
}

void Statement::bindOptionalInt64(int position, const std::optional<qint64>& value)
{
    if (value) {
        bindInt64(position, *value);
    } else {
        check(sqlite3_bind_null(m_handle, position));
    }
}

void Statement::bindInt64(int position, qint64 value)
{
    check(sqlite3_bind_int64(m_handle, position, value));
}

void Statement::bindDouble(int position, double value)
{
    check(sqlite3_bind_double(m_handle, position, value));
}

void Statement::bindValue(int position, const sqlite3_value* value)
{
    check(sqlite3_bind_value(m_handle, position, value));
}

bool Statement::step()
{
    // A statement already finalized, at its end or after an error, throws here instead of handing
    // SQLite a null handle.
    if (!m_handle) fail();
    const int result = sqlite3_step(m_handle);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) {
        // Finalizing at the end lets go of the statement at once rather than when the object is
        // destroyed.
        finalize();
        return false;
    }
    fail();
}

void Statement::run()
{
    // Suits statements whose rows are not wanted, such as writes, which reach the end on the first
    // step.
    while (step()) {
    }
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_handle, column) == SQLITE_NULL;
}

std::optional<QString> Statement::text(int column) const
{
    if (isNull(column)) return std::nullopt;
    // sqlite3_column_text comes before sqlite3_column_bytes, as SQLite requires, so the length
    // counts the converted UTF-8 bytes.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, column));
    const int length = sqlite3_column_bytes(m_handle, column);
    // A present but empty value gives an empty string, keeping it apart from NULL's nullopt.
    if (!bytes || length == 0) return QString(QLatin1String(""));
    return QString::fromUtf8(bytes, length);
}

QByteArrayView Statement::utf8(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, column));
    const int length = sqlite3_column_bytes(m_handle, column);
    // NULL yields a null pointer and so an empty view.
    if (!bytes) return {};
    return QByteArrayView(bytes, length);
}

std::optional<QByteArray> Statement::blob(int column) const
{
    if (isNull(column)) return std::nullopt;
    const void* bytes = sqlite3_column_blob(m_handle, column);
    const int length = sqlite3_column_bytes(m_handle, column);
    if (!bytes || length == 0) return QByteArray(""); // empty, not absent
    return QByteArray(static_cast<const char*>(bytes), length);
}

qint64 Statement::int64(int column) const
{
    // NULL reads as 0; callers that must tell the two apart check isNull() first.
    return sqlite3_column_int64(m_handle, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_handle, column);
}

sqlite3_value* Statement::value(int column) const
{
    return sqlite3_column_value(m_handle, column);
}
