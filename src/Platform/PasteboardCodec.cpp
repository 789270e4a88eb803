/*
 * Converts clipboard payloads between byte forms and Qt values: colours as four 16-bit components,
 * URI lists and GNOME copied-file lists, Mozilla URL links, and text in UTF-8, UTF-16, UTF-32 or
 * any ICU character set. For wide text, the byte order comes from a byte-order mark, from the
 * order the charset name gives, or from a count of zero bytes. decodeCharset also backs
 * isKnownCharset, which calls it with empty data.
 */
#include "Platform/PasteboardCodec.h"

#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <unicode/ucnv.h>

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
    // Splitting on LF alone leaves the CR of a CRLF line, and trimmed() then drops it.
    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype i = firstLine; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        // Malformed encodings fail StrictMode, and relative references are dropped as well.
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
    // Counts zeros at odd offsets, the high byte of a little-endian unit; for example, "h\0i\0"
    // has 2 zeros in 2 units, and 2*2 > 2, so it counts as UTF-16.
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
    // The array's bytes as they sit in memory, eight in all, which decodeColor copies back
    // unchanged.
    return QByteArray(reinterpret_cast<const char*>(components), sizeof components);
}

std::optional<QColor> decodeColor(const QByteArray& data)
{
    if (data.size() != 8) return std::nullopt;
    quint16 components[4];
    std::memcpy(components, data.constData(), sizeof components);
    // fromRgba64 takes 16-bit components directly, so no rescaling is needed.
    return QColor::fromRgba64(components[0], components[1], components[2], components[3]);
}

QList<QUrl> parseUriList(const QByteArray& data)
{
    return parseUrlLines(data, 0);
}

QByteArray makeUriList(const QList<QUrl>& urls)
{
    QByteArray list;
    // Every URL ends in CRLF, including the last one.
    for (const QUrl& url : urls)
        list += url.toEncoded() + "\r\n";
    return list;
}

QList<QUrl> parseGnomeCopiedFiles(const QByteArray& data)
{
    const qsizetype end = data.indexOf('\n');
    const QByteArray action = (end < 0 ? data : data.left(end)).trimmed();
    // After trimming, the first line must be exactly copy or cut; anything else, including empty
    // data, yields no URLs.
    if (action != "copy" && action != "cut") return {};
    // URL lines start after the action line.
    return parseUrlLines(data, 1);
}

QByteArray makeGnomeCopiedFiles(const QList<QUrl>& urls)
{
    // Writes always declare a copy; URLs are joined by LF with no trailing newline.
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
    // The three-byte UTF-8 mark is removed before decoding.
    if (data.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(data.mid(3));
    return QString::fromUtf8(data);
}

QString mozUrlLink(const QByteArray& data)
{
    QString text;
    // With a mark, decodeText handles the data; without one, a majority of zero high bytes means
    // little-endian UTF-16; otherwise the data is read as UTF-8.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        text = decodeText(data);
    else if (looksLikeUtf16(data))
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(data);
    else
        text = QString::fromUtf8(data);
    // Only the first line is the URL; trailing NUL characters left after trimming are chopped off.
    const qsizetype end = text.indexOf(u'\n');
    QString link = (end < 0 ? text : text.left(end)).trimmed();
    while (link.endsWith(QChar(0)))
        link.chop(1);
    return link;
}

namespace {

enum class WideOrder { little, big };

// Without a byte-order mark: the zero bytes of mostly-Latin text show the
// order; when they do not, host order (little-endian), as X11 programs
// write wide text.
WideOrder guessOrder(const QByteArray& data, int width)
{
    // Counts zero bytes at the start and at the end of each unit; for example, 'A' as 00 41 gives
    // low 1 and high 0, so big-endian; a tie, including no zeros at all, gives little-endian.
    qsizetype low = 0, high = 0;
    for (qsizetype i = 0; i + width <= data.size(); i += width) {
        low += data[i] == '\0';
        high += data[i + width - 1] == '\0';
    }
    return low > high ? WideOrder::big : WideOrder::little;
}

QString decodeWide(const QByteArray& data, int width, std::optional<WideOrder> order)
{
    const QByteArray bom16le("\xFF\xFE", 2), bom16be("\xFE\xFF", 2);
    const QByteArray bom32le("\xFF\xFE\x00\x00", 4), bom32be("\x00\x00\xFE\xFF", 4);
    QByteArrayView body(data);
    const QByteArray& le = width == 2 ? bom16le : bom32le;
    const QByteArray& be = width == 2 ? bom16be : bom32be;
    // A mark is stripped only when it agrees with the order in force; with a named order that
    // disagrees, the mark's bytes stay and are decoded as text.
    if (body.startsWith(le)) {
        if (!order) order = WideOrder::little;
        if (*order == WideOrder::little) body = body.sliced(width);
    } else if (body.startsWith(be)) {
        if (!order) order = WideOrder::big;
        if (*order == WideOrder::big) body = body.sliced(width);
    }
    // With neither a mark nor a named order, the order is guessed from the data.
    if (!order) order = guessOrder(data, width);
    const bool little = *order == WideOrder::little;
    QStringDecoder decoder(width == 2 ? (little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE)
                                      : (little ? QStringDecoder::Utf32LE : QStringDecoder::Utf32BE),
                           QStringDecoder::Flag::Stateless);
    return decoder.decode(body);
}

// Any other character set ICU knows.
std::optional<QString> decodeWithIcu(const QByteArray& data, const QByteArray& charset)
{
    UErrorCode status = U_ZERO_ERROR;
    // ucnv_close runs when the pointer leaves scope, early returns included.
    const std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(charset.constData(), &status),
                                                                       ucnv_close);
    if (U_FAILURE(status) || !converter) return std::nullopt;
    // Empty data gives an empty string once the converter opens, and isKnownCharset relies on
    // this.
    if (data.isEmpty()) return QString();
    // Character sets rarely give more than one unit per byte; when one does,
    // ICU reports the length needed and the conversion runs again.
    QString text(data.size() + 1, Qt::Uninitialized);
    int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                                   data.constData(), int32_t(data.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        // Clears the state the first conversion left in the converter before the second run.
        ucnv_reset(converter.get());
        // length is the full count ICU reported; the extra unit leaves room for the terminator
        // ucnv_toUChars writes when space allows.
        text.resize(length + 1);
        length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                               data.constData(), int32_t(data.size()), &status);
    }
    if (U_FAILURE(status)) return std::nullopt;
    // Drops the uninitialized units past the converted length.
    text.truncate(length);
    return text;
}

} // namespace

std::optional<QString> decodeCharset(const QByteArray& data, const QString& charset)
{
    // Names are compared in lower case, and an empty charset counts as UTF-8.
    const QString name = charset.toLower();
    if (name.isEmpty() || name == u"utf-8" || name == u"utf8") return decodeText(data);
    // UTF-16 and UCS-2 without a suffix leave the order to a mark or to the guess.
    if (name == u"utf-16" || name == u"ucs-2") return decodeWide(data, 2, std::nullopt);
    if (name == u"utf-16le") return decodeWide(data, 2, WideOrder::little);
    if (name == u"utf-16be") return decodeWide(data, 2, WideOrder::big);
    if (name == u"utf-32" || name == u"ucs-4") return decodeWide(data, 4, std::nullopt);
    if (name == u"utf-32le") return decodeWide(data, 4, WideOrder::little);
    if (name == u"utf-32be") return decodeWide(data, 4, WideOrder::big);
    // ICU takes int32_t lengths, and the output buffer starts at data.size() + 1 units, so larger
    // data is refused.
    if (data.size() > std::numeric_limits<int32_t>::max() / 2) return std::nullopt;
    return decodeWithIcu(data, name.toLatin1());
}

bool isKnownCharset(const QString& charset)
{
    // A charset is known when decoding empty data succeeds: the built-in names always do, and for
    // any other name it means ICU opened a converter.
    return decodeCharset(QByteArray(), charset).has_value();
}

int maxBytesPerUtf8Byte(const QString& charset)
{
    const QString name = charset.toLower();
    // UTF-8 needs 1 byte per byte; UTF-16 variants and UCS-2 need at most 2 (an ASCII byte becomes
    // a two-byte unit); everything else, UTF-32 included, assumes 4.
    if (name.isEmpty() || name == u"utf-8" || name == u"utf8") return 1;
    if (name.startsWith(u"utf-16") || name == u"ucs-2") return 2;
    return 4;
}

} // namespace PasteboardCodec
