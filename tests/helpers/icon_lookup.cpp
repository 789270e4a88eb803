// Looks an icon up by name in the icon theme, as Qt programs on a display do
// (the folders of XDG_DATA_DIRS), with no fallback of its own.
//   icon_lookup NAME [PNG]
// Prints "FOUND" and the number of visible pixels of the icon drawn at 22
// by 22 (a tray's size) and exits 0; exits 1 when the theme has no such icon.
// With PNG, also writes the icon drawn at 256 by 256 there, to look at.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    const QIcon icon = QIcon::fromTheme(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) {
        std::printf("NOT FOUND\n");
        return 1;
    }
    const QImage small = icon.pixmap(22, 22).toImage();
    int visible = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            visible += qAlpha(small.pixel(x, y)) > 0;
    std::printf("FOUND %d\n", visible);
    if (argc > 2) icon.pixmap(256, 256).save(QString::fromLocal8Bit(argv[2]));
    return 0;
}
