#pragma once
#include "Platform/UpdaterBackend.h"

// An update framework in memory. changeFromFramework() stands for the
// framework changing its own flag, as its update dialog does.
class FakeUpdaterBackend final : public UpdaterBackend {
    Q_OBJECT
  public:
    explicit FakeUpdaterBackend(bool automaticChecks = false) : m_flag(automaticChecks) {}

    bool automaticallyChecksForUpdates() const override { return m_flag; }
    void setAutomaticallyChecksForUpdates(bool enabled) override
    {
        ++m_flagWrites;
        m_flag = enabled;
        emit automaticallyChecksForUpdatesChanged();
    }
    void checkForUpdates() override { ++m_checks; }

    void changeFromFramework(bool enabled)
    {
        m_flag = enabled;
        emit automaticallyChecksForUpdatesChanged();
    }
    int flagWrites() const { return m_flagWrites; }
    int checks() const { return m_checks; }

  private:
    bool m_flag;
    int m_flagWrites = 0;
    int m_checks = 0;
};
