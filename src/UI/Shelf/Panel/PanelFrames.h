#pragma once
#include <QRect>

// Where the shelf stands: on the bottom edge of a screen's visible frame, as
// wide as it, and where it slides from: just below the screen's bottom edge.
namespace PanelFrames {

constexpr double minimumHeight = 160;
constexpr double maximumShareOfVisibleHeight = 0.9;

// The panel-height setting bounded to at least 160 and at most the larger of
// 160 and 90 % of the visible height (not yet capped by the visible height).
int clampedHeight(const QRect& visibleFrame, double panelHeight);
// The full visible width, standing on the visible frame's bottom edge, at
// most the visible height tall.
QRect finalFrame(const QRect& visibleFrame, int height);
// The frame moved down until its top edge lies at or below the bottom edge of
// the screen frame, by at least one point.
QRect belowScreen(const QRect& frame, const QRect& screenFrame);

} // namespace PanelFrames
