#pragma once
#include "Platform/GlobalMouseMonitor.h"

// Presses are made by the test with click(); records whether it is watching.
class FakeGlobalMouseMonitor final : public GlobalMouseMonitor {
  public:
    bool refuses = false;
    int starts = 0;

    bool start(Handler handler) override
    {
        ++starts;
        if (refuses) return false;
        m_handler = std::move(handler);
        return true;
    }
    void stop() override { m_handler = nullptr; }

    bool isWatching() const { return bool(m_handler); }
    // A press outside the program; nothing while not watching.
    void click()
    {
        if (m_handler) m_handler();
    }

  private:
    Handler m_handler;
};
