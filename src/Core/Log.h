#pragma once
#include <QString>

// The one way Kestrova writes a log line. The line is written as data, never
// as a format string. Nothing the user copied may ever be part of a line.
namespace Log {
void write(const QString& line);
}
