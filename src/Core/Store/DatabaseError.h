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
    static DatabaseError stepFailed(const QString& sql, const QString& message);
    static DatabaseError executeFailed(const QString& sql, const QString& message);
    static DatabaseError unsupportedSchemaVersion(int version);
    static DatabaseError corruptRow(const QString& text);
    // A write of an item that holds only part of its content (see
    // ClipboardItem::abridged), refused before it reaches the row.
    static DatabaseError abridgedItem(const QString& itemID);

    Case errorCase() const { return m_case; }
    // The message text, also the error's description in log lines.
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

  private:
    DatabaseError(Case errorCase, QString message);
    Case m_case;
    QString m_message;
    QByteArray m_utf8;
};
