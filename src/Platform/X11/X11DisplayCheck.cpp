#include "Platform/X11/X11DisplayCheck.h"

#include <xcb/xcb.h>

X11DisplayCheck::X11DisplayCheck()
{
    // Qt's platform list is separated by ';'; the first one is tried first.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(u';', 0, 0).section(u':', 0, 0);
    if (!platform.isEmpty() && platform != QLatin1String("xcb")) return;

    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        m_problem = QStringLiteral("kestrova: no X display to run on: DISPLAY is not set");
        return;
    }
    m_connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        m_problem = QStringLiteral("kestrova: cannot open the X display \"%1\" named by DISPLAY")
                        .arg(QString::fromLocal8Bit(display));
}

X11DisplayCheck::~X11DisplayCheck()
{
    // xcb_disconnect also frees a connection that failed.
    if (m_connection) xcb_disconnect(m_connection);
}
