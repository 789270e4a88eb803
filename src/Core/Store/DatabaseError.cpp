/*
 * Builds each case's error from a fixed message prefix plus the caller's detail, and keeps a UTF-8
 * copy of that message so that what() can return a pointer that lives as long as the error.
 */
#include "Core/Store/DatabaseError.h"

#include <sqlite3.h>

// m_utf8 is built from m_message after the move, which works only because m_message is declared
// before m_utf8.
DatabaseError::DatabaseError(Case errorCase, QString message, int resultCode)
    : m_case(errorCase), m_resultCode(resultCode), m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

bool DatabaseError::isBusy() const
{
    // Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT, 517, masks to
    // 5, SQLITE_BUSY, so it counts as busy too.
    const int primary = m_resultCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

QString DatabaseError::reason() const
{
    // With no result code, the message is all there is, SQL text included.
    if (m_resultCode == 0) return m_message;
    return QString::fromUtf8(sqlite3_errstr(m_resultCode));
}

DatabaseError DatabaseError::openFailed(const QString& path, const QString& message)
{
    return {Case::openFailed, QStringLiteral("Could not open database at ") + path + QStringLiteral(": ") + message};
}

DatabaseError DatabaseError::prepareFailed(const QString& sql, const QString& message)
{
    return {Case::prepareFailed,
            QStringLiteral("Could not prepare statement <") + sql + QStringLiteral(">: ") + message};
}

DatabaseError DatabaseError::stepFailed(const QString& sql, const QString& message, int resultCode)
{
    return {Case::stepFailed, QStringLiteral("Could not execute statement <") + sql + QStringLiteral(">: ") + message,
            resultCode};
}

DatabaseError DatabaseError::executeFailed(const QString& sql, const QString& message, int resultCode)
{
    return {Case::executeFailed, QStringLiteral("Could not execute SQL <") + sql + QStringLiteral(">: ") + message,
            resultCode};
}

DatabaseError DatabaseError::unsupportedSchemaVersion(int version)
{
    return {Case::unsupportedSchemaVersion, QStringLiteral("Database schema version ") + QString::number(version) +
                                                QStringLiteral(" is newer than this build supports")};
}

DatabaseError DatabaseError::corruptRow(const QString& text)
{
    return {Case::corruptRow, QStringLiteral("Malformed row: ") + text};
}

DatabaseError DatabaseError::abridgedItem(const QString& itemID)
{
    return {Case::abridgedItem,
            QStringLiteral("Refusing to write item ") + itemID + QStringLiteral(": it holds only part of its content")};
}
