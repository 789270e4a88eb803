#pragma once
// Image data as a clipboard owner would offer it.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace TestImages {
inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
inline QByteArray png(const QImage& image)
{
    return encoded(image, "PNG");
}
} // namespace TestImages
