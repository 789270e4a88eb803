/*
 * Builds two one-segment Bézier easing curves. The spline starts at (0, 0), so each segment gives
 * only its two control points and the end point (1, 1).
 */
#include "UI/Common/EasingCurves.h"

#include <QPointF>

namespace EasingCurves {

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace EasingCurves
