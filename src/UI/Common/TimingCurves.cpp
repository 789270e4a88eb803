/*
 * Builds the standard easing curves, each as one cubic Bézier segment running from (0, 0) to (1,
 * 1).
 */
#include "UI/Common/TimingCurves.h"

#include <QPointF>

namespace {

// A BezierSpline curve starts at (0, 0), so only the two control points differ between the curves.
QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

} // namespace

QEasingCurve TimingCurves::easeOut()
{
    return bezier(QPointF(0, 0), QPointF(0.58, 1));
}

QEasingCurve TimingCurves::easeIn()
{
    return bezier(QPointF(0.42, 0), QPointF(1, 1));
}

QEasingCurve TimingCurves::easeInOut()
{
    return bezier(QPointF(0.42, 0), QPointF(0.58, 1));
}
