#include "Platform/X11/X11DisplayCheck.h"

#include <xcb/xcb.h>

namespace X11DisplayCheck {

std::optional<QString> problem()
{
    // Qt's platform list is separated by ';'; the first one is tried first.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(u';', 0, 0).section(u':', 0, 0);
    if (!platform.isEmpty() && platform != QLatin1String("xcb")) return std::nullopt;

    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) return QStringLiteral("kestrova: no X display to run on: DISPLAY is not set");

    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return QStringLiteral("kestrova: cannot open the X display \"%1\" named by DISPLAY")
            .arg(QString::fromLocal8Bit(display));
    return std::nullopt;
}

} // namespace X11DisplayCheck
