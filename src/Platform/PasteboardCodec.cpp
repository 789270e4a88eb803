#include "Platform/PasteboardCodec.h"

#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace PasteboardCodec {

namespace {

quint16 toComponent(float value)
{
    if (!std::isfinite(value)) value = 0;
    return quint16(std::lround(std::clamp(value, 0.0f, 1.0f) * 65535.0f));
}

QList<QUrl> parseUrlLines(const QByteArray& data, qsizetype firstLine)
{
    QList<QUrl> urls;
    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype i = firstLine; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative()) urls.append(url);
    }
    return urls;
}

bool looksLikeUtf16(const QByteArray& data)
{
    // Without a byte-order mark: ASCII-heavy UTF-16 has a zero in every
    // other byte.
    if (data.size() < 2 || data.size() % 2 != 0) return false;
    qsizetype zeros = 0;
    for (qsizetype i = 1; i < data.size(); i += 2)
        zeros += data[i] == '\0';
    return zeros * 2 > data.size() / 2;
}

} // namespace

QByteArray encodeColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    const quint16 components[4] = {toComponent(rgb.redF()), toComponent(rgb.greenF()), toComponent(rgb.blueF()),
                                   toComponent(rgb.alphaF())};
    return QByteArray(reinterpret_cast<const char*>(components), sizeof components);
}

std::optional<QColor> decodeColor(const QByteArray& data)
{
    if (data.size() != 8) return std::nullopt;
    quint16 components[4];
    std::memcpy(components, data.constData(), sizeof components);
    return QColor::fromRgba64(components[0], components[1], components[2], components[3]);
}

QList<QUrl> parseUriList(const QByteArray& data)
{
    return parseUrlLines(data, 0);
}

QByteArray makeUriList(const QList<QUrl>& urls)
{
    QByteArray list;
    for (const QUrl& url : urls)
        list += url.toEncoded() + "\r\n";
    return list;
}

QList<QUrl> parseGnomeCopiedFiles(const QByteArray& data)
{
    const qsizetype end = data.indexOf('\n');
    const QByteArray action = (end < 0 ? data : data.left(end)).trimmed();
    if (action != "copy" && action != "cut") return {};
    return parseUrlLines(data, 1);
}

QByteArray makeGnomeCopiedFiles(const QList<QUrl>& urls)
{
    QByteArray text = "copy";
    for (const QUrl& url : urls)
        text += '\n' + url.toEncoded();
    return text;
}

QString decodeText(const QByteArray& data)
{
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        // The decoder reads the byte-order mark and drops it.
        QStringDecoder decoder(QStringDecoder::Utf16, QStringDecoder::Flag::Stateless);
        return decoder.decode(data);
    }
    if (data.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(data.mid(3));
    return QString::fromUtf8(data);
}

QString mozUrlLink(const QByteArray& data)
{
    QString text;
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        text = decodeText(data);
    else if (looksLikeUtf16(data))
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(data);
    else
        text = QString::fromUtf8(data);
    const qsizetype end = text.indexOf(u'\n');
    QString link = (end < 0 ? text : text.left(end)).trimmed();
    while (link.endsWith(QChar(0)))
        link.chop(1);
    return link;
}

} // namespace PasteboardCodec
