#pragma once
#include <X11/Xlib.h>

// Include after Qt and GoogleTest headers: Xlib defines None, Bool, Status.
//
// Collects the X errors of one connection while it exists, instead of
// Xlib's default handler ending the process. Errors of other connections go
// to the handler that was installed before. Main thread only; traps nest.
class ScopedXErrorTrap {
  public:
    explicit ScopedXErrorTrap(Display* display);
    ~ScopedXErrorTrap();
    ScopedXErrorTrap(const ScopedXErrorTrap&) = delete;
    ScopedXErrorTrap& operator=(const ScopedXErrorTrap&) = delete;

    // Waits until the server has handled every request sent so far and
    // returns the error code of the first one that failed, or 0.
    int sync();

  private:
    static int handle(Display* display, XErrorEvent* event);

    Display* m_display;
    int m_firstError = 0;
    ScopedXErrorTrap* m_outer;
    XErrorHandler m_previousHandler = nullptr;
};
