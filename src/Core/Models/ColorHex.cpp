/*
 * Converts between colours and their hex text. fromComponents clamps each component and rounds it
 * to a byte. It writes 6 upper-case digits, or 8 when alpha is below 255. kestrovaHexString
 * converts a QColor to RGB before taking its components. colorFromKestrovaHex packs the digits
 * into one 32-bit value and splits it into bytes.
 */
#include "Core/Models/ColorHex.h"

#include <cmath>

namespace ColorHex {

namespace {

int toByte(double component)
{
    // Handled before clamping, because std::clamp passes NaN through unchanged.
    if (std::isnan(component)) component = 0;
    component = std::clamp(component, 0.0, 1.0);
    // For example, 0.5 × 255 = 127.5 rounds to 128.
    return int(std::round(component * 255.0)); // halves away from zero
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    return -1;
}

QString byteHex(int value)
{
    // Width 2, base 16, zero-padded and then upper-cased: 10 gives "0A".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString fromComponents(double red, double green, double blue, double alpha)
{
    const int a = toByte(alpha);
    QString text = QStringLiteral("#") + byteHex(toByte(red)) + byteHex(toByte(green)) + byteHex(toByte(blue));
    // An alpha that rounds to 255, such as 0.999 (254.745), leaves out the alpha pair.
    if (a <= 254) text += byteHex(a);
    return text;
}

std::optional<QString> kestrovaHexString(const QColor& color)
{
    if (!color.isValid()) return std::nullopt;
    // Colours in other specs, such as HSV, are turned into RGB components first.
    const QColor rgb = color.toRgb();
    if (!rgb.isValid()) return std::nullopt;
    return fromComponents(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

std::optional<QColor> colorFromKestrovaHex(const QString& text)
{
    QStringView rest = QStringView(text).trimmed();
    if (rest.startsWith(u'#')) rest = rest.mid(1);
    // The length is checked before parsing, so at most 8 digits, 32 bits, are packed.
    if (rest.size() != 6 && rest.size() != 8) return std::nullopt;
    quint32 value = 0;
    for (QChar c : rest) {
        const int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        value = (value << 4) | quint32(digit);
    }
    quint32 r, g, b, a;
    if (rest.size() == 6) {
        // For example, "#FF8000" packs to 0xFF8000, giving r 255, g 128, b 0 and a 255.
        r = (value >> 16) & 0xFF, g = (value >> 8) & 0xFF, b = value & 0xFF, a = 255;
    } else {
        r = (value >> 24) & 0xFF, g = (value >> 16) & 0xFF, b = (value >> 8) & 0xFF, a = value & 0xFF;
    }
    return QColor::fromRgbF(float(r / 255.0), float(g / 255.0), float(b / 255.0), float(a / 255.0));
}

} // namespace ColorHex
