// The program's tray icon and windows on a test display of its own.
#pragma once

#include "support/PrivateXServer.h"
#include "x11/X11TestSupport.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace TrayDriving {

// What an X client prints when run against this server.
inline QString outputOn(const PrivateXServer& server, const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.displayName()));
    return QString::fromUtf8(X11TestSupport::run(program, arguments, {}, 5000, environment).output).trimmed();
}

// The tray icon of the program: its 22-point window inside the tray.
inline QString trayIcon(const PrivateXServer& server)
{
    const QRegularExpression icon(
        QStringLiteral("(0x[0-9a-f]+) \"Kestrova\": \\(\"kestrova\" \"Kestrova\"\\)\\s+22x22"));
    return icon.match(outputOn(server, QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}))
        .captured(1);
}

// The id of the visible window with this name (a regular expression), or empty.
inline QString visibleWindow(const PrivateXServer& server, const QString& name)
{
    return outputOn(server, QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name});
}

// Clicks the tray icon until the shelf shows (clicks reach windows without
// XTEST; one may come before the icon takes clicks): the shelf's window id,
// or empty when it did not show within 10 s.
inline QString openShelfByClick(const PrivateXServer& server)
{
    QString icon;
    if (!X11TestSupport::waitUntil([&] { return !(icon = trayIcon(server)).isEmpty(); }, 10000)) return {};
    QString shelf;
    X11TestSupport::waitUntil(
        [&] {
            if (!server.xdotool({QStringLiteral("click"), QStringLiteral("--window"), icon, QStringLiteral("1")}))
                return false;
            return X11TestSupport::waitUntil(
                [&] { return !(shelf = visibleWindow(server, QStringLiteral("^Kestrova Shelf$"))).isEmpty(); }, 2000);
        },
        10000);
    return shelf;
}

// Whether the tray's menu is up: a mapped window of the program's, named
// after the menu, right under the root (popups are not on the accessibility
// bus; the icon of the same name lives inside the tray). No main window may
// be open.
inline bool menuShown(const PrivateXServer& server)
{
    const QRegularExpression named(QStringLiteral("^ {5}(0x[0-9a-f]+) \"Kestrova\": \\(\"kestrova\" \"Kestrova\"\\)"),
                                   QRegularExpression::MultilineOption);
    const QString tree =
        outputOn(server, QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    for (auto it = named.globalMatch(tree); it.hasNext();) {
        const QString window = it.next().captured(1);
        if (outputOn(server, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
                .contains(QStringLiteral("Map State: IsViewable")))
            return true;
    }
    return false;
}

} // namespace TrayDriving
