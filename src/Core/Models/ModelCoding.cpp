/*
 * Converts PixelSize, Pinboard and ClipboardItem values to and from JSON objects keyed by field
 * name. Encoding writes every required field and leaves out each absent optional one. Decoding
 * checks the JSON type of each key and returns nothing at the first mismatch, so a partly valid
 * object yields no value at all rather than a half-filled one. Ids go through UuidText in both
 * directions, and rich-text bytes travel as base64 text. Whole-number fields are checked to be
 * integral, because JSON carries only doubles.
 */
#include "Core/Models/ModelCoding.h"

#include "Core/Models/UuidText.h"

#include <QJsonArray>

namespace ModelCoding {

namespace {

// An absent value leaves the key out entirely, and readText then reads the missing key back as
// absent.
void putText(QJsonObject& o, const char* key, const std::optional<QString>& value)
{
    if (value) o.insert(QLatin1String(key), *value);
}

// Reads an optional field: true when absent or of the right type.
template <typename Optional> bool readText(const QJsonObject& o, const char* key, Optional& out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return true;
    // A key that is present but holds null, a number or an array fails the whole decode; it is not
    // read as absent.
    if (!v.isString()) return false;
    out = v.toString();
    return true;
}

std::optional<QUuid> readUuid(const QJsonValue& v)
{
    // Both a non-string value and text that UuidText::parse rejects give nothing.
    return v.isString() ? UuidText::parse(v.toString()) : std::nullopt;
}

bool isInteger(const QJsonValue& v)
{
    // True only for numbers with no fractional part. For example, 3.0 passes, while 3.5 fails
    // because no integer converts back to 3.5. A string fails at isDouble.
    return v.isDouble() && v.toDouble() == double(v.toInteger());
}

} // namespace

QJsonObject encode(const PixelSize& size)
{
    return QJsonObject{{"width", size.width}, {"height", size.height}};
}

QJsonObject encode(const Pinboard& pinboard)
{
    // The id is written as UuidText so that decodePinboard can read it back through readUuid.
    return QJsonObject{{"id", UuidText::format(pinboard.id)},
                       {"name", pinboard.name},
                       {"colorName", pinboard.colorName},
                       {"sortOrder", pinboard.sortOrder}};
}

QJsonObject encode(const ClipboardItem& item)
{
    QJsonObject o;
    o.insert("id", UuidText::format(item.id));
    o.insert("kind", ItemKinds::rawValue(item.kind));
    // The plain text is converted with toOptional so that putText can take it; decoding assigns a
    // std::optional back.
    putText(o, "plainText", item.plainText.toOptional());
    // The bytes become Latin-1 base64 text, and decodeClipboardItem reverses this with strict
    // error checking.
    if (item.rtfData) o.insert("rtfData", QString::fromLatin1(item.rtfData->toBase64()));
    putText(o, "htmlString", item.htmlString);
    putText(o, "imageFileName", item.imageFileName);
    putText(o, "thumbFileName", item.thumbFileName);
    // Always written, even when empty, because the decoder rejects an item whose array is missing.
    o.insert("fileURLPaths", QJsonArray::fromStringList(item.fileURLPaths));
    putText(o, "colorHex", item.colorHex);
    putText(o, "urlString", item.urlString);
    putText(o, "sourceAppBundleID", item.sourceAppBundleID);
    putText(o, "sourceAppName", item.sourceAppName);
    o.insert("createdAt", item.createdAt);
    if (item.charCount) o.insert("charCount", *item.charCount);
    if (item.pixelSize) o.insert("pixelSize", encode(*item.pixelSize));
    // Always written; the decoder requires byteCount to be an integral number.
    o.insert("byteCount", item.byteCount);
    if (item.pinboardID) o.insert("pinboardID", UuidText::format(*item.pinboardID));
    o.insert("sortOrder", item.sortOrder);
    return o;
}

std::optional<PixelSize> decodePixelSize(const QJsonObject& o)
{
    // Both dimensions must be integral. A width of 12.5, or a missing height, yields nothing.
    if (!isInteger(o.value("width")) || !isInteger(o.value("height"))) return std::nullopt;
    return PixelSize{o.value("width").toInteger(), o.value("height").toInteger()};
}

std::optional<Pinboard> decodePinboard(const QJsonObject& o)
{
    const std::optional<QUuid> id = readUuid(o.value("id"));
    // The sortOrder may be any number, fractional included, whereas the id must be valid UUID
    // text.
    if (!id || !o.value("name").isString() || !o.value("colorName").isString() || !o.value("sortOrder").isDouble())
        return std::nullopt;
    return Pinboard{*id, o.value("name").toString(), o.value("colorName").toString(), o.value("sortOrder").toDouble()};
}

std::optional<ClipboardItem> decodeClipboardItem(const QJsonObject& o)
{
    ClipboardItem item;
    const std::optional<QUuid> id = readUuid(o.value("id"));
    // The kind must be a string that ItemKinds::fromRawValue recognizes. An unknown name rejects
    // the item just as a missing id does.
    const std::optional<ItemKind> kind =
        o.value("kind").isString() ? ItemKinds::fromRawValue(o.value("kind").toString()) : std::nullopt;
    if (!id || !kind) return std::nullopt;
    item.id = *id;
    item.kind = *kind;

    std::optional<QString> plainText;
    // Each optional text field may be absent but must not hold another type. The first wrong field
    // rejects the item, and the fields already assigned are discarded along with it.
    if (!readText(o, "plainText", plainText) || !readText(o, "htmlString", item.htmlString) ||
        !readText(o, "imageFileName", item.imageFileName) || !readText(o, "thumbFileName", item.thumbFileName) ||
        !readText(o, "colorHex", item.colorHex) || !readText(o, "urlString", item.urlString) ||
        !readText(o, "sourceAppBundleID", item.sourceAppBundleID) || !readText(o, "sourceAppName", item.sourceAppName))
        return std::nullopt;
    // The text is read into a plain std::optional and assigned whole, mirroring the toOptional
    // conversion used when encoding.
    item.plainText = plainText;

    std::optional<QString> rtf;
    if (!readText(o, "rtfData", rtf)) return std::nullopt;
    if (rtf) {
        // With AbortOnBase64DecodingErrors, any character outside the base64 alphabet fails the
        // decode. Corrupt rich text therefore rejects the whole item instead of yielding partial
        // bytes.
        auto decoded = QByteArray::fromBase64Encoding(rtf->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return std::nullopt;
        item.rtfData = *decoded;
    }

    const QJsonValue paths = o.value("fileURLPaths");
    // Unlike the optional fields, this array is required, and every element must be a string.
    if (!paths.isArray()) return std::nullopt;
    for (const QJsonValue& p : paths.toArray()) {
        if (!p.isString()) return std::nullopt;
        item.fileURLPaths.append(p.toString());
    }

    // The createdAt and sortOrder values may be fractional, but byteCount must be integral.
    if (!o.value("createdAt").isDouble() || !isInteger(o.value("byteCount")) || !o.value("sortOrder").isDouble())
        return std::nullopt;
    item.createdAt = o.value("createdAt").toDouble();
    item.byteCount = o.value("byteCount").toInteger();
    item.sortOrder = o.value("sortOrder").toDouble();

    const QJsonValue charCount = o.value("charCount");
    // An absent count stays unset. A present one must be integral, so null or 4.5 rejects the
    // item.
    if (!charCount.isUndefined()) {
        if (!isInteger(charCount)) return std::nullopt;
        item.charCount = charCount.toInteger();
    }
    const QJsonValue size = o.value("pixelSize");
    if (!size.isUndefined()) {
        // A pixelSize that is present but not an object, or that has a bad dimension, rejects the
        // item rather than being dropped.
        item.pixelSize = size.isObject() ? decodePixelSize(size.toObject()) : std::nullopt;
        if (!item.pixelSize) return std::nullopt;
    }
    const QJsonValue pinboard = o.value("pinboardID");
    if (!pinboard.isUndefined()) {
        // A pinboardID that is present must be valid UUID text; a malformed one is not treated as
        // unassigned.
        item.pinboardID = readUuid(pinboard);
        if (!item.pinboardID) return std::nullopt;
    }
    return item;
}

} // namespace ModelCoding
