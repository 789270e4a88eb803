#pragma once
// The process's resident memory, as Linux reports it in /proc/self/status.
#include <QByteArray>
#include <QFile>
#include <QList>

namespace ProcessMemory {

// A "kB" field of /proc/self/status (VmRSS, VmHWM, ...); -1 when unreadable.
inline qint64 statusKB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Sets the high-water mark (VmHWM) back to the current resident size.
inline void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
}

} // namespace ProcessMemory
