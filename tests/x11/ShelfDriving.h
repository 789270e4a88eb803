// Driving the real program's shelf on the test display: xdotool, the shelf's
// window, and the history file read as another reader would.
#pragma once

#include "x11/KestrovaProcess.h"
#include "x11/X11TestSupport.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace ShelfDriving {

// Logged once the hot key is registered and the shelf exists.
inline const QString started = QStringLiteral("Running without an update feed");

inline QString xdotoolOutput(const QStringList& arguments)
{
    return QString::fromUtf8(X11TestSupport::run(QStringLiteral("xdotool"), arguments).output).trimmed();
}

inline bool xdotool(const QStringList& arguments)
{
    return X11TestSupport::run(QStringLiteral("xdotool"), arguments).exitCode == 0;
}

// The shelf's window id while it is mapped, else empty.
inline QString visibleShelf()
{
    return xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          QStringLiteral("^Kestrova Shelf$")});
}

// How many history rows hold this text.
inline int historyRowsWith(const KestrovaHome& home, const QString& text)
{
    sqlite3* db = nullptr;
    int count = 0;
    if (sqlite3_open_v2(QFile::encodeName(home.databasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const QByteArray utf8 = text.toUtf8();
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM items WHERE plain_text = ?", -1, &statement, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

} // namespace ShelfDriving
