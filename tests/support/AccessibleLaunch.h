#pragma once
// The real program on a test's own display with the accessibility bus,
// started and waited for until it logs that it is ready.
#include "support/AccessibilityBus.h"
#include "support/PrivateXServer.h"
#include "x11/KestrovaProcess.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <memory>

namespace AccessibleLaunch {

// Fatal failures return from here only: call it under ASSERT_NO_FATAL_FAILURE.
inline void start(std::unique_ptr<KestrovaProcess>& kestrova, const KestrovaHome& home, const PrivateXServer& server,
                  const AccessibilityBus& bus, const QString& ready)
{
    ASSERT_TRUE(server.isRunning());
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon and at-spi2-core are needed";
    QProcessEnvironment accessibility;
    bus.addTo(accessibility);
    kestrova = std::make_unique<KestrovaProcess>(home, server.displayName(), accessibility);
    ASSERT_TRUE(kestrova->waitForLog(ready)) << kestrova->output().toStdString();
}

} // namespace AccessibleLaunch
