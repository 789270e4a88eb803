/*
 * These PrintTo overloads make GoogleTest show strings in quotes, string lists as quoted items,
 * and byte arrays by their size and first 64 bytes.
 */
#pragma once
// Readable GoogleTest output for Qt values.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral("\", \"")).prepend('"').append('"').toStdString() << ']';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << "QByteArray(" << bytes.size() << " bytes: " << bytes.left(64).toStdString() << ')';
}
