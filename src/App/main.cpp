#include "App/SmokeRunner.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Before any GUI object exists, so the self-test runs without a display.
    SmokeRunner::runIfRequested(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QApplication::setQuitOnLastWindowClosed(false);
    app.exec();
    return 0;
}
