/*
 * Tests JSON encoding and decoding of clipboard items and pinboards. A full item and a bare one
 * must round-trip to equal values, and optional fields that are unset stay out of the JSON.
 * Decoding gives an empty result when any field has the wrong type or when a required key is
 * missing.
 */
#include "Core/Models/ModelCoding.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Sets every compared field except colorHex and thumbFileName; plainText is non-ASCII and rtfData
// holds an embedded NUL, so character and byte handling both show.
ClipboardItem fullItem()
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::richText;
    item.plainText = QStringLiteral("Grüße");
    // The explicit length of 8 keeps the embedded NUL and closing brace, which the literal alone
    // would cut off at the NUL.
    item.rtfData = QByteArray("{\\rtf1\0}", 8);
    item.htmlString = QStringLiteral("<b>x</b>");
    item.fileURLPaths = {QStringLiteral("/a")};
    item.sourceAppBundleID = QStringLiteral("org.gnome.TextEditor");
    item.createdAt = 1234.5;
    item.charCount = 5;
    item.pixelSize = PixelSize{3, 4};
    item.byteCount = 7;
    item.pinboardID = QUuid::createUuid();
    item.sortOrder = 2;
    return item;
}

} // namespace

TEST(ModelCodingTest, RoundTripsAndLeavesAbsentFieldsOut)
{
    const ClipboardItem item = fullItem();
    const QJsonObject encoded = ModelCoding::encode(item);
    EXPECT_EQ(encoded.value("kind").toString(), "richText");
    EXPECT_FALSE(encoded.contains("colorHex"));
    EXPECT_FALSE(encoded.contains("thumbFileName"));
    EXPECT_EQ(ModelCoding::decodeClipboardItem(encoded), item);

    ClipboardItem bare;
    bare.id = QUuid::createUuid();
    EXPECT_EQ(ModelCoding::decodeClipboardItem(ModelCoding::encode(bare)), bare);

    const Pinboard board{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("teal"), 3};
    EXPECT_EQ(ModelCoding::decodePinboard(ModelCoding::encode(board)), board);
}

TEST(ModelCodingTest, WrongTypesAndMissingKeysGiveNothing)
{
    const QJsonObject good = ModelCoding::encode(fullItem());
    // Each breakage overwrites one key of a good object, so a failing case points straight at that
    // key's check: a capitalised kind name, a fractional charCount and base64-less RTF all count
    // as wrong types.
    const std::pair<const char*, QJsonValue> breakages[] = {
        {"id", QJsonValue("not-a-uuid")}, {"kind", QJsonValue("Text")},    {"plainText", QJsonValue(3)},
        {"rtfData", QJsonValue("!!")},    {"fileURLPaths", QJsonValue(1)}, {"charCount", QJsonValue(1.5)},
        {"pixelSize", QJsonValue("3x4")}, {"pinboardID", QJsonValue(0)},   {"createdAt", QJsonValue("now")},
    };
    for (const auto& [key, value] : breakages) {
        QJsonObject broken = good;
        broken.insert(QLatin1String(key), value);
        EXPECT_FALSE(ModelCoding::decodeClipboardItem(broken)) << key;
    }
    // These six keys are required even though absent optional keys decode fine, as the bare item
    // in the round-trip test shows.
    for (const char* required : {"id", "kind", "fileURLPaths", "createdAt", "byteCount", "sortOrder"}) {
        QJsonObject missing = good;
        missing.remove(QLatin1String(required));
        EXPECT_FALSE(ModelCoding::decodeClipboardItem(missing)) << required;
    }
}
