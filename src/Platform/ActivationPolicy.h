#pragma once
#include <QString>

// Whether the program shows up as an ordinary application (a window with a
// taskbar entry and its menu bar) or lives in the tray alone. On Linux the
// main window is an ordinary window either way: the value is kept and logged
// so the switches stay visible and testable.
class ActivationPolicy {
  public:
    enum class Policy { accessory, regular };

    virtual ~ActivationPolicy() = default;
    virtual Policy policy() const = 0;
    virtual void setPolicy(Policy policy) = 0;

    static QString name(Policy policy);
};

// The Linux policy: kept in memory, every change logged.
class LoggingActivationPolicy final : public ActivationPolicy {
  public:
    Policy policy() const override { return m_policy; }
    void setPolicy(Policy policy) override;

  private:
    Policy m_policy = Policy::accessory;
};
