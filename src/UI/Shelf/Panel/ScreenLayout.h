#pragma once
#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

// The screens as the shelf places itself on them, in the system's order, in
// global logical coordinates (y grows downwards). The visible frame is the
// part panels, docks and bars leave free.
struct ScreenGeometry {
    QRect frame;
    QRect visibleFrame;

    bool operator==(const ScreenGeometry&) const = default;
};

struct ScreenLayout {
    QList<ScreenGeometry> screens;
    QPoint pointer;
    // Index of the main (primary) screen; none when the system names none.
    std::optional<qsizetype> mainIndex;

    // The connected screens, the pointer and the primary screen right now.
    static ScreenLayout current();

    // The first screen whose frame holds the pointer, else the main screen,
    // else the first screen; none without screens.
    std::optional<ScreenGeometry> targetScreen() const;
    // The screen sharing the largest area with the rectangle; none when it
    // lies on no screen.
    std::optional<ScreenGeometry> screenHolding(const QRect& rect) const;
};
