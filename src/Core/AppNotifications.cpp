/*
 * Makes the single notification hub on first call and never deletes it.
 */
#include "Core/AppNotifications.h"

AppNotifications& AppNotifications::shared()
{
    static AppNotifications* const notifications = new AppNotifications;
    return *notifications;
}
