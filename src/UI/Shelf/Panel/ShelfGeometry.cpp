#include "UI/Shelf/Panel/ShelfGeometry.h"

#include <algorithm>
#include <cmath>

QRect ShelfGeometry::hudFrame(QSize size, const QRect& visibleFrame, const std::optional<QRect>& above)
{
    const double w = size.width(), h = size.height();
    // Edges as lines between pixels: QRect's bottom() is the last row inside.
    const double visibleTop = visibleFrame.y();
    const double visibleBottom = visibleFrame.y() + visibleFrame.height();
    const double visibleLeft = visibleFrame.x();
    const double visibleRight = visibleFrame.x() + visibleFrame.width();

    double bottom = visibleBottom - 22;
    if (above) bottom = std::min(bottom, double(above->y()) - 12);
    const double y = std::max(bottom - h, visibleTop);

    double x = visibleLeft + visibleFrame.width() / 2.0 - w / 2;
    x = std::max(x, visibleLeft);
    x = std::min(x, visibleRight - w);

    // std::round takes halves away from zero.
    return QRect(int(std::round(x)), int(std::round(y)), size.width(), size.height());
}
