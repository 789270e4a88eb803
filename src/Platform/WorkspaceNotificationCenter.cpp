/*
 * Creates one process-wide center on first call and never deletes it.
 */
#include "Platform/WorkspaceNotificationCenter.h"

WorkspaceNotificationCenter& WorkspaceNotificationCenter::shared()
{
    static WorkspaceNotificationCenter* const center = new WorkspaceNotificationCenter;
    return *center;
}
