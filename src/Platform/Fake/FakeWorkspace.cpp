/*
 * Implements the fake workspace's requests: each is recorded in its list before the configured
 * answer is returned.
 */
#include "Platform/Fake/FakeWorkspace.h"

bool FakeWorkspace::activate(const RunningApplication& application)
{
    activations.append(application);
    // Frontmost moves only when activation both succeeds and is set to change focus; a failed
    // activation is still recorded.
    if (activateSucceeds && activationChangesFrontmost) frontmost = application;
    return activateSucceeds;
}

bool FakeWorkspace::openURL(const QUrl& url)
{
    openedURLs.append(url);
    return openURLSucceeds;
}

bool FakeWorkspace::openSystemSettings(const QUrl& pane)
{
    settingsPanesRequested.append(pane);
    return false; // like Linux: there is no settings pane to open
}

std::optional<ApplicationInfo> FakeWorkspace::applicationInfo(const QString& bundleIdentifier)
{
    const auto it = installed.constFind(bundleIdentifier);
    if (it == installed.constEnd()) return std::nullopt;
    return *it;
}
