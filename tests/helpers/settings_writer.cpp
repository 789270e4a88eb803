// Changes every stored setting over and over through the program's own
// settings layer, as fast as the event loop lets QSettings write the file,
// until it is killed. Prints "writing" once the file holds every key.
#include "Core/Settings/AppSettings.h"
#include "Core/Settings/IniUserDefaults.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    IniUserDefaults defaults(QString::fromLocal8Bit(argv[1]));
    AppSettings settings(defaults, nullptr, BuildInfo{});
    int round = 0;
    const auto change = [&] {
        ++round;
        settings.setHistoryLimit(round % 2 ? 100 : 10000);
        settings.setLaunchAtLogin(round % 2);
        settings.setPastePlainTextByDefault(round % 2);
        settings.setIgnoreConcealed(round % 2);
        QStringList ids;
        for (int i = 0; i < round % 40 + 1; ++i)
            ids << QStringLiteral("org.example.App%1").arg(i);
        settings.setExcludedBundleIDs(ids);
        settings.setHotkeyKeyCode(quint32(round % 50));
        settings.setHotkeyModifiers(round % 2 ? 0x900 : 0x300);
        settings.setShowsCopyConfirmation(round % 2);
        settings.setPanelHeight(280 + round % 25 * 10);
    };
    change();
    QTimer::singleShot(0, [&] {
        std::puts("writing");
        std::fflush(stdout);
    });
    QTimer burst;
    QObject::connect(&burst, &QTimer::timeout, change);
    burst.start(0);
    return app.exec();
}
