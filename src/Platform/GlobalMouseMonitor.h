#pragma once
#include <functional>

// Mouse-button presses anywhere on the desktop outside this program's own
// windows (clicks in other applications or on the desktop). Presses in this
// program's windows reach its event filters instead. Main thread only.
class GlobalMouseMonitor {
  public:
    using Handler = std::function<void()>;

    virtual ~GlobalMouseMonitor() = default;

    // Calls the handler for every press until stop(); replaces an earlier
    // handler. False when presses cannot be watched.
    virtual bool start(Handler handler) = 0;
    virtual void stop() = 0;
};
