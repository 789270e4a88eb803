#pragma once
#include <QEasingCurve>

// The platform's standard timing curves as cubic Béziers. Springs of the
// design become an ease-out of the same settle time.
namespace TimingCurves {

// (0, 0, 0.58, 1)
QEasingCurve easeOut();
// (0.42, 0, 1, 1)
QEasingCurve easeIn();
// (0.42, 0, 0.58, 1)
QEasingCurve easeInOut();

} // namespace TimingCurves
