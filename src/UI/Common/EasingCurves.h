#pragma once
#include <QEasingCurve>

// The platform's timing curves as cubic Béziers.
namespace EasingCurves {
QEasingCurve easeInOut(); // (0.42, 0, 0.58, 1)
QEasingCurve easeOut();   // (0, 0, 0.58, 1)
} // namespace EasingCurves
