#include "UI/Common/ContinuousCorners.h"

#include <QTransform>
#include <algorithm>

namespace {

// How far from the vertex a corner starts, in radii.
constexpr double reach = 1.52866483;

// One corner at the origin's vertex, from the edge along -x to the edge along
// +y, for a vertex at (0, 0) with the shape lying at x < 0, y > 0.
void appendCorner(QPainterPath& path, const QTransform& place, double r)
{
    auto at = [&](double x, double y) { return place.map(QPointF(x * r, y * r)); };
    path.lineTo(at(-reach, 0));
    path.cubicTo(at(-1.08849296, 0), at(-0.86840694, 0), at(-0.63149399, 0.07491100));
    path.cubicTo(at(-0.37282383, 0.16905956), at(-0.16905956, 0.37282383), at(-0.07491100, 0.63149399));
    path.cubicTo(at(0, 0.86840694), at(0, 1.08849296), at(0, reach));
}

} // namespace

namespace ContinuousCorners {

QPainterPath roundedRect(const QRectF& rect, double radius, int corners)
{
    QPainterPath path;
    if (rect.isEmpty()) return path;
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / (2 * reach));

    // Clockwise from the top edge; each corner is the same shape turned.
    path.moveTo(rect.left() + ((corners & topLeft) ? reach * r : 0), rect.top());
    const struct {
        int corner;
        QPointF vertex;
        double degrees;
    } turns[] = {{topRight, rect.topRight(), 0},
                 {bottomRight, rect.bottomRight(), 90},
                 {bottomLeft, rect.bottomLeft(), 180},
                 {topLeft, rect.topLeft(), 270}};
    for (const auto& turn : turns) {
        if (corners & turn.corner && r > 0) {
            QTransform place;
            place.translate(turn.vertex.x(), turn.vertex.y());
            place.rotate(turn.degrees);
            appendCorner(path, place, r);
        } else {
            path.lineTo(turn.vertex);
        }
    }
    path.closeSubpath();
    return path;
}

} // namespace ContinuousCorners
