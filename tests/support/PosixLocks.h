#pragma once
// The POSIX locks this process holds on a file, as the kernel lists them in
// /proc/locks. SQLite keeps such locks on the database and its shared-memory
// file while a connection is open; a close() of any descriptor of those files
// drops all of the process's locks on them.
#include <QByteArray>
#include <QFile>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

inline int posixLocksHeldOn(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return -1;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return -1;
    const QByteArray inode = ':' + QByteArray::number(qulonglong(info.st_ino));
    const QByteArray pid = QByteArray::number(::getpid());
    int count = 0;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // "1: POSIX  ADVISORY  READ 4242 08:01:1234 128 128"
        if (fields.size() >= 6 && fields[1] == "POSIX" && fields[4] == pid && fields[5].endsWith(inode)) ++count;
    }
    return count;
}
