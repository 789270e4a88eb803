#pragma once
#include <QPainterPath>
#include <QRectF>

// Rounded rectangles whose corners ease into the straight edges (the
// "continuous" corners of the design) instead of meeting them at a circular
// arc's tangent point. A corner of radius r starts 1.528 r from the vertex.
namespace ContinuousCorners {

enum Corner { topLeft = 1, topRight = 2, bottomRight = 4, bottomLeft = 8, all = 15 };

// The radius is limited to what the rectangle can hold.
QPainterPath roundedRect(const QRectF& rect, double radius, int corners = all);

} // namespace ContinuousCorners
