/*
 * Formats a signed byte count as decimal-unit text. Counts below 1000 are written as whole bytes.
 * Larger ones are divided by 1000 per unit step and rounded to the unit's decimals before deciding
 * whether to move on to the next unit.
 */
#include "UI/Common/ByteCountFormat.h"

#include <array>
#include <cmath>

namespace ByteCountFormat {

namespace {

struct Unit {
    const char* name;
    int decimals;
};

constexpr std::array<Unit, 6> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

QString trimmedNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (decimals > 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

} // namespace

QString fileSize(qint64 bytes)
{
    if (bytes == 0) return QStringLiteral("Zero KB");
    // The magnitude as a double: qint64's minimum has no positive counterpart.
    const double magnitude = std::fabs(double(bytes));
    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    if (magnitude < 1000) {
        return sign + QString::number(std::llabs(bytes)) +
               (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    double value = magnitude / 1000;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const double scale = std::pow(10.0, units[i].decimals);
        const double rounded = std::round(value * scale) / scale;
        // Rounding comes before the test. 999,950 bytes is 999.95 KB and rounds to 1000, so it
        // moves on to 0.99995 MB. That rounds to 1.0 and prints "1 MB". EB takes whatever is left.
        if (rounded < 1000 || i + 1 == units.size()) {
            return sign + trimmedNumber(rounded, units[i].decimals) + u' ' + QLatin1String(units[i].name);
        }
        value /= 1000;
    }
    return {};
}

} // namespace ByteCountFormat
