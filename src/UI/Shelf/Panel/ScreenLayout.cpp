/*
 * Takes a snapshot of the connected screens, the primary screen's position among them and the
 * pointer, then picks a screen from that snapshot: the one under the pointer, for showing the
 * shelf, or the one a rectangle overlaps most.
 */
#include "UI/Shelf/Panel/ScreenLayout.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

ScreenLayout ScreenLayout::current()
{
    ScreenLayout layout;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : screens) {
        // Before the append, size() is the index the primary screen is about to get.
        if (screen == primary) layout.mainIndex = layout.screens.size();
        layout.screens.append({screen->geometry(), screen->availableGeometry()});
    }
    layout.pointer = QCursor::pos();
    return layout;
}

std::optional<ScreenGeometry> ScreenLayout::targetScreen() const
{
    for (const ScreenGeometry& screen : screens) {
        if (screen.frame.contains(pointer)) return screen;
    }
    if (mainIndex && *mainIndex >= 0 && *mainIndex < screens.size()) return screens.at(*mainIndex);
    if (!screens.isEmpty()) return screens.first();
    return std::nullopt;
}

std::optional<ScreenGeometry> ScreenLayout::screenHolding(const QRect& rect) const
{
    std::optional<ScreenGeometry> best;
    qint64 bestArea = 0;
    for (const ScreenGeometry& screen : screens) {
        const QRect shared = screen.frame.intersected(rect);
        const qint64 area = qint64(shared.width()) * shared.height();
        // The comparison is strict, so on a tie the earlier screen wins, and a rectangle that
        // touches no screen (area 0) gives none. A 100×50 rectangle with 40×50 on A and 60×50 on B
        // gives B (3000 > 2000).
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}
