#include "App/AppIcon.h"

QString AppIcon::name()
{
    // The application identifier: the installed desktop entry and icon carry it too.
    return QStringLiteral("local.kestrova");
}

QIcon AppIcon::icon()
{
    return QIcon::fromTheme(name(), bundled());
}

QIcon AppIcon::bundled()
{
    return QIcon(QStringLiteral(":/icons/local.kestrova.svg"));
}
