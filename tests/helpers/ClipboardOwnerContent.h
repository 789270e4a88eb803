/*
 * Inline functions that return fixed clipboard content, built anew on each call: Unicode text, a
 * passphrase, HTML, a small image, a color, two byte arrays that are not valid UTF-8 or PNG, and a
 * size constant.
 */
#pragma once
// What tests/helpers/clipboard_owner puts on the clipboard, shared with the
// tests that read it back.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace ClipboardOwnerContent {
inline QString text()
{
    return QStringLiteral("Kestrova owner text \u00e9\u4e2d");
}
inline QString secret()
{
    return QStringLiteral("correct horse battery staple");
}
inline QString html()
{
    return QStringLiteral("<p>Hello <b>W\u00f6rld</b> \u00a9</p>");
}
inline QImage image()
{
    // A 3 by 2 image filled with one opaque color.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(200, 10, 30));
    return image;
}
// Half-transparent orange.
inline QColor color()
{
    return QColor(255, 128, 0, 128);
}
inline QByteArray invalidUtf8()
{
    static const char bytes[] = "ok \xff\xfe bad \xc3( end";
    // sizeof counts the literal's closing NUL, so one is subtracted. Passing an explicit length
    // also keeps any embedded zero bytes.
    return QByteArray(bytes, sizeof bytes - 1);
}
inline QByteArray brokenPng()
{
    static const char bytes[] = "\x89PNG\r\n\x1a\n not really a png";
    return QByteArray(bytes, sizeof bytes - 1);
}
// 100 * 1024 * 1024 = 104857600 bytes.
constexpr qsizetype hugeBytes = 100 * 1024 * 1024;
} // namespace ClipboardOwnerContent
