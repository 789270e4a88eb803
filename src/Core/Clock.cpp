/*
 * Reads the system wall clock; shared() hands out one process-wide instance.
 */
#include "Core/Clock.h"

#include <QDateTime>

double SystemClock::now() const
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

SystemClock& SystemClock::shared()
{
    static SystemClock clock;
    return clock;
}
