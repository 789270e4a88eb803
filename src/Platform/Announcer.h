#pragma once
#include <QString>

// Speaks a short text through assistive technologies at high priority.
class Announcer {
  public:
    virtual ~Announcer() = default;
    virtual void announce(const QString& text) = 0;
};

// Qt 6.4 has no announcement request: the text goes to the log, so a
// confirmation can be followed. Announcements never carry copied content.
class LoggingAnnouncer final : public Announcer {
  public:
    void announce(const QString& text) override;
    static LoggingAnnouncer& shared();
};
