#pragma once
#include <QKeySequence>
#include <QList>
#include <functional>

class QKeyEvent;

// A key of the main menu that works in every window of the program, not only
// in the main window that carries the menu bar: the shelf hands the keys it
// does not take itself to these.
struct ApplicationShortcut {
    QKeySequence keys;
    std::function<void()> run;

    // The shortcut the event's key and modifiers make, or null.
    static const ApplicationShortcut* find(const QList<ApplicationShortcut>& shortcuts, const QKeyEvent& event);
};
