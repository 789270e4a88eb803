/*
 * Sends announcements to the log through one function-local instance, created on first use.
 */
#include "Platform/Announcer.h"

#include "Core/Log.h"

void LoggingAnnouncer::announce(const QString& text)
{
    Log::write(QStringLiteral("[Kestrova] announce: ") + text);
}

LoggingAnnouncer& LoggingAnnouncer::shared()
{
    static LoggingAnnouncer announcer;
    return announcer;
}
