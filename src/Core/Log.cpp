/*
 * Sends each line to Qt's info-level messages without quoting.
 */
#include "Core/Log.h"

#include <QDebug>

namespace Log {
void write(const QString& line)
{
    qInfo().noquote() << line;
}
} // namespace Log
