#pragma once

// Wall-clock time as seconds since 1970-01-01 00:00:00 UTC, injectable so
// that tests control "now".
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

class SystemClock final : public Clock {
  public:
    double now() const override;
    static SystemClock& shared();
};
