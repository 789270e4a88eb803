#pragma once
#include "Core/Paste/AccessibilityStatus.h"

#include <functional>

class AppSettings;
class HistoryStore;
class UpdaterService;
class Workspace;

// What the main window's pages read and act through. Everything referenced
// must outlive the window; the actions may be empty.
struct MainWindowServices {
    HistoryStore& store;
    AppSettings& settings;
    UpdaterService& updater;
    // Opens links (documentation, website, support, privacy policy).
    Workspace& workspace;
    // The paste permission, read afresh on every call (it keeps the
    // trusted-build bookkeeping up to date).
    std::function<AccessibilityStatus()> accessibilityStatus;
    // Asks the system for the permission, prompting where it can.
    std::function<void()> promptForAccessibility;
    // The main window exists and is on screen (not hidden or minimised).
    std::function<bool()> isWindowVisible;
    // The shell's open-shelf action, looked up at the moment of the click.
    std::function<void()> openShelf;
};
