#include "Platform/Workspace.h"

bool Workspace::isActive(const RunningApplication& application)
{
    const std::optional<RunningApplication> front = frontmostApplication();
    if (!front) return false;
    if (application.processIdentifier > 0) return front->processIdentifier == application.processIdentifier;
    return application.window != 0 && front->window == application.window;
}
