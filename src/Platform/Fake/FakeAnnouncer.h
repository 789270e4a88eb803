/*
 * Collects announced texts in order for tests to inspect.
 */
#pragma once
#include "Platform/Announcer.h"

#include <QStringList>

class FakeAnnouncer final : public Announcer {
  public:
    QStringList announcements;
    void announce(const QString& text) override { announcements << text; }
};
