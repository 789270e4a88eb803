#pragma once
#include <QString>
#include <optional>

// Whether Qt's X11 platform would find its display. Qt itself aborts (with
// advice to reinstall) when it does not; this check lets the program say why
// in one line instead, before the application object exists.
namespace X11DisplayCheck {
// Nothing when the display named by DISPLAY answers, or when Qt is told to
// use a platform other than X11 (QT_QPA_PLATFORM); else the one-line reason.
std::optional<QString> problem();
} // namespace X11DisplayCheck
