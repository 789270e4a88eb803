#pragma once
// A valid PNG of one flat colour (all samples zero) of any size, written row
// by row through zlib: a gigabyte of pixels costs a few megabytes of memory
// and compresses to about a thousandth of its size. What a hostile clipboard
// owner offers to make a decoder allocate.
#include <QByteArray>
#include <QtEndian>
#include <zlib.h>

namespace TestImages {

namespace detail {
inline void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    png.append(length, 4);
    const QByteArray body = QByteArray(type, 4) + data;
    png += body;
    char crc[4];
    qToBigEndian(quint32(::crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc);
    png.append(crc, 4);
}
} // namespace detail

// colorType as in PNG: 0 grey, 2 RGB, 6 RGBA; bitDepth 8 or 16.
inline QByteArray flatPng(quint32 width, quint32 height, int bitDepth = 16, int colorType = 6)
{
    const int channels = colorType == 6 ? 4 : colorType == 2 ? 3 : 1;
    const qsizetype rowBytes = 1 + qsizetype(width) * channels * (bitDepth / 8); // filter byte first
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = char(bitDepth);
    header[9] = char(colorType);

    QByteArray compressed;
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    const QByteArray row(rowBytes, '\0');
    QByteArray out(1 << 16, '\0');
    for (quint32 y = 0; y <= height; ++y) {
        const bool last = y == height;
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        zs.avail_in = last ? 0 : uInt(row.size());
        do {
            zs.next_out = reinterpret_cast<Bytef*>(out.data());
            zs.avail_out = uInt(out.size());
            deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out.constData(), out.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    detail::appendChunk(png, "IHDR", header);
    detail::appendChunk(png, "IDAT", compressed);
    detail::appendChunk(png, "IEND", {});
    return png;
}

} // namespace TestImages
