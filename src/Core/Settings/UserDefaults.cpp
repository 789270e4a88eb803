/*
 * Typed readers over the raw lookup: each public reader fetches a QVariant through the virtual
 * object() and passes it to a converter here, which returns nothing when the value does not read
 * as that type. The converters take both native QVariant types and text, since the INI store hands
 * values back as text. toBoolean builds on toInteger, and toInteger on integralDouble and
 * textNumber.
 */
#include "Core/Settings/UserDefaults.h"

#include <cmath>
#include <limits>

namespace {

// Bool is not listed, so a Boolean never reads as an integer or number. ULongLong is left out
// because it can exceed qint64; toInteger checks it separately.
bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char: return true;
    default: return false;
    }
}

// 3.0 gives 3, while 3.5, 1e19 and infinity give nothing. -2^63 passes (it is not below -limit)
// and converts exactly to the qint64 minimum.
std::optional<qint64> integralDouble(double value)
{
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || value != std::trunc(value) || value < -limit || value >= limit) return std::nullopt;
    return qint64(value);
}

std::optional<double> textNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Text tries an exact integer parse first, so "42" keeps full 64-bit precision. Only when that
// fails does it go through a double: "1e3" gives 1000, "4.5" gives nothing.
std::optional<qint64> toInteger(const QVariant& value)
{
    const int type = value.typeId();
    if (isIntegerType(type)) return value.toLongLong();
    if (type == QMetaType::ULongLong) {
        const qulonglong v = value.toULongLong();
        // For example 2^63 gives nothing here rather than wrapping to a negative qint64.
        if (v > qulonglong(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(v);
    }
    if (type == QMetaType::Double || type == QMetaType::Float) return integralDouble(value.toDouble());
    if (type == QMetaType::QString) {
        const QString text = value.toString();
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (ok) return v;
        if (const auto number = textNumber(text)) return integralDouble(*number);
    }
    return std::nullopt;
}

std::optional<bool> toBoolean(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // Text other than these four, such as "2" or "yes", gives nothing; it is not passed on to
        // toInteger.
        if (text == u"true" || text == u"1") return true;
        if (text == u"false" || text == u"0") return false;
        return std::nullopt;
    }
    const auto integer = toInteger(value);
    // An empty optional compares unequal to both 0 and 1, so the dereference only runs on an
    // engaged value. The double 1.0 reads as true, and 2 gives nothing.
    if (integer == 0 || integer == 1) return *integer == 1;
    return std::nullopt;
}

std::optional<double> toNumber(const QVariant& value)
{
    const int type = value.typeId();
    if (isIntegerType(type) || type == QMetaType::ULongLong || type == QMetaType::Double || type == QMetaType::Float)
        return value.toDouble();
    if (type == QMetaType::QString) return textNumber(value.toString());
    return std::nullopt;
}

std::optional<QStringList> toStringList(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QStringList: return value.toStringList();
    case QMetaType::QString: return QStringList{value.toString()};
    case QMetaType::QVariantList: {
        QStringList result;
        for (const QVariant& element : value.toList()) {
            // A single element of another type discards the whole list.
            if (element.typeId() != QMetaType::QString) return std::nullopt;
            result << element.toString();
        }
        return result;
    }
    default: return std::nullopt;
    }
}

} // namespace

std::optional<qint64> UserDefaults::integer(const QString& key) const
{
    return toInteger(object(key));
}

std::optional<bool> UserDefaults::boolean(const QString& key) const
{
    return toBoolean(object(key));
}

std::optional<double> UserDefaults::number(const QString& key) const
{
    return toNumber(object(key));
}

std::optional<QString> UserDefaults::string(const QString& key) const
{
    const QVariant value = object(key);
    // Only a stored QString counts; a native number or Boolean gives nothing rather than being
    // converted to text.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

std::optional<QStringList> UserDefaults::stringList(const QString& key) const
{
    return toStringList(object(key));
}
