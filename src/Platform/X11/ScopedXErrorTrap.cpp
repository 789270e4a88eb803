#include "Platform/X11/ScopedXErrorTrap.h"

namespace {
// The innermost trap; Xlib's error handler is process-wide.
ScopedXErrorTrap* current = nullptr;
} // namespace

ScopedXErrorTrap::ScopedXErrorTrap(Display* display) : m_display(display), m_outer(current)
{
    // Errors of requests sent before the trap belong to whoever sent them.
    XSync(m_display, False);
    m_previousHandler = XSetErrorHandler(&ScopedXErrorTrap::handle);
    current = this;
}

ScopedXErrorTrap::~ScopedXErrorTrap()
{
    // Requests sent inside the trap report their errors here, not later.
    XSync(m_display, False);
    current = m_outer;
    XSetErrorHandler(m_previousHandler);
}

int ScopedXErrorTrap::sync()
{
    XSync(m_display, False);
    return m_firstError;
}

int ScopedXErrorTrap::handle(Display* display, XErrorEvent* event)
{
    for (ScopedXErrorTrap* trap = current; trap; trap = trap->m_outer) {
        if (trap->m_display != display) continue;
        if (trap->m_firstError == 0) trap->m_firstError = event->error_code;
        return 0;
    }
    // Not ours: whatever handled it before the outermost trap.
    ScopedXErrorTrap* outermost = current;
    while (outermost && outermost->m_outer)
        outermost = outermost->m_outer;
    XErrorHandler previous = outermost ? outermost->m_previousHandler : nullptr;
    return previous && previous != &ScopedXErrorTrap::handle ? previous(display, event) : 0;
}
