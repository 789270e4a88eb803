#pragma once
#include <QString>
#include <exception>

// A failure of the SQLite store, with the fixed message text of its case.
class DatabaseError : public std::exception {
  public:
    enum class Case {
        openFailed,
        prepareFailed,
        stepFailed,
        executeFailed,
        unsupportedSchemaVersion,
        corruptRow,
        abridgedItem
    };

    static DatabaseError openFailed(const QString& path, const QString& message);
    static DatabaseError prepareFailed(const QString& sql, const QString& message);
    // `resultCode`: SQLite's (extended) result code, 0 when none is known.
    static DatabaseError stepFailed(const QString& sql, const QString& message, int resultCode = 0);
    static DatabaseError executeFailed(const QString& sql, const QString& message, int resultCode = 0);
    static DatabaseError unsupportedSchemaVersion(int version);
    static DatabaseError corruptRow(const QString& text);
    // A write of an item that holds only part of its content (see
    // ClipboardItem::abridged), refused before it reaches the row.
    static DatabaseError abridgedItem(const QString& itemID);

    Case errorCase() const { return m_case; }
    // The message text, also the error's description in log lines.
    const QString& message() const { return m_message; }
    // SQLite's (extended) result code of the failure, 0 when none is known.
    int resultCode() const { return m_resultCode; }
    // Another connection held the lock longer than this one waited: the same
    // write may succeed later.
    bool isBusy() const;
    // SQLite's short description of the result code ("database or disk is
    // full"), else the message: for telling the user, without the SQL.
    QString reason() const;
    const char* what() const noexcept override { return m_utf8.constData(); }

  private:
    DatabaseError(Case errorCase, QString message, int resultCode = 0);
    Case m_case;
    int m_resultCode = 0;
    QString m_message;
    QByteArray m_utf8;
};
