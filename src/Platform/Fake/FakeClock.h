#pragma once
#include "Core/Clock.h"

// A clock that only moves when told to.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(double start = 1'800'000'000.0) : m_now(start) {}
    double now() const override { return m_now; }
    void set(double seconds) { m_now = seconds; }
    void advance(double seconds) { m_now += seconds; }

  private:
    double m_now;
};
