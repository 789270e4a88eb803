#pragma once
#include <QStringList>

// Collects the log lines written while it exists.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const;
    bool contains(const QString& line) const { return lines().contains(line); }
};
