#pragma once
#include <QRect>
#include <QSize>
#include <optional>

// Placement of the shelf's floating cards. Qt's global coordinates: y grows
// downwards.
namespace ShelfGeometry {

// The confirmation card: 22 points above the visible frame's bottom edge,
// and with a rectangle to stay above, its bottom at least 12 points above
// that rectangle's top; never above the visible frame's top. Centred
// across, kept inside the visible frame on the right first, then on the
// left (a card wider than the frame sticks out on the left). Halves are
// rounded away from zero.
QRect hudFrame(QSize size, const QRect& visibleFrame, const std::optional<QRect>& above = std::nullopt);

} // namespace ShelfGeometry
