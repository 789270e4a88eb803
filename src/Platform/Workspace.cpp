/*
 * Answers identity questions through the virtual frontmost query: the same process id when one is
 * known, else the same nonzero window handle.
 */
#include "Platform/Workspace.h"

bool Workspace::isActive(const RunningApplication& application)
{
    const std::optional<RunningApplication> front = frontmostApplication();
    return front && isSameApplication(application, *front);
}

bool Workspace::isSameApplication(const RunningApplication& application, const RunningApplication& candidate)
{
    // A positive pid decides alone, even when the window handles differ.
    if (application.processIdentifier > 0) return candidate.processIdentifier == application.processIdentifier;
    return application.window != 0 && candidate.window == application.window;
}
