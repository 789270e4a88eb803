/*
 * Derives the shelf's frames from a screen's visible frame: a bounded height, the resting frame on
 * its bottom edge, and the off-screen frame a slide starts from.
 */
#include "UI/Shelf/Panel/PanelFrames.h"

#include <algorithm>
#include <cmath>

namespace PanelFrames {

int clampedHeight(const QRect& visibleFrame, double panelHeight)
{
    const double ceiling = std::max(minimumHeight, maximumShareOfVisibleHeight * visibleFrame.height());
    // A NaN setting fails every comparison: it counts as the floor.
    const double wanted = std::isnan(panelHeight) ? minimumHeight : std::max(panelHeight, minimumHeight);
    return int(std::lround(std::min(ceiling, wanted)));
}

QRect finalFrame(const QRect& visibleFrame, int height)
{
    const int h = std::min(visibleFrame.height(), height);
    return {visibleFrame.x(), visibleFrame.y() + visibleFrame.height() - h, visibleFrame.width(), h};
}

QRect belowScreen(const QRect& frame, const QRect& screenFrame)
{
    const int screenBottom = screenFrame.y() + screenFrame.height();
    // The shift is at least one, so a frame already below the screen still moves: a top at 900 on
    // a screen ending at 1080 moves down 180.
    return frame.translated(0, std::max(screenBottom - frame.y(), 1));
}

} // namespace PanelFrames
