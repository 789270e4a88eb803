/*
 * Tests three parts of the clipboard model: the content check behind duplicate detection, the
 * relative-time labels, and the raw strings of item kinds and pinboard colours. Small builders
 * make items that differ only in one kind's content field. Each test then runs a table of cases
 * through hasSameContent in both orders, through timeAgo against a fixed instant and time zone, or
 * through a rawValue and fromRawValue round trip over every case. The tests share no state.
 */
#include "Core/Models/ClipboardItem.h"
#include "Core/Models/PinboardColor.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Each item gets a fresh random id, so the cases that expect a match also show that hasSameContent
// ignores the id.
ClipboardItem item(ItemKind kind)
{
    ClipboardItem i;
    i.id = QUuid::createUuid();
    i.kind = kind;
    return i;
}

ClipboardItem text(ItemKind kind, const QString& t)
{
    ClipboardItem i = item(kind);
    i.plainText = t;
    return i;
}

// Passing std::nullopt leaves the pixel size unset, so a sized image and an unsized one with equal
// bytes can be compared.
ClipboardItem image(qint64 bytes, std::optional<PixelSize> size)
{
    ClipboardItem i = item(ItemKind::image);
    i.byteCount = bytes;
    i.pixelSize = size;
    return i;
}

ClipboardItem files(QStringList paths)
{
    ClipboardItem i = item(ItemKind::file);
    i.fileURLPaths = paths;
    return i;
}

ClipboardItem link(std::optional<QString> url)
{
    ClipboardItem i = item(ItemKind::link);
    i.urlString = url;
    return i;
}

// The name is printed on failure, and same is the expected result in both orders.
struct DuplicateCase {
    const char* name;
    ClipboardItem a;
    ClipboardItem b;
    bool same;
};

} // namespace

// The cases show that the source app and createdAt never matter, while the kind always does. Rich
// text matches on plainText even when rtfData differs. An unset text is not equal to an empty one.
// Precomposed "é" matches "e" plus U+0301 in text and in file paths. File lists must match in
// order.
TEST(ClipboardItemTest, DuplicateTestComparesOnlyTheContentOfTheKind)
{
    ClipboardItem fromTextEdit = text(ItemKind::text, QStringLiteral("hello"));
    fromTextEdit.sourceAppBundleID = QStringLiteral("org.gnome.TextEditor");
    fromTextEdit.createdAt = 10;
    ClipboardItem fromTerminal = text(ItemKind::text, QStringLiteral("hello"));
    fromTerminal.sourceAppBundleID = QStringLiteral("xterm");
    fromTerminal.createdAt = 99;
    ClipboardItem rtfA = text(ItemKind::richText, QStringLiteral("bold"));
    rtfA.rtfData = QByteArray("{\\rtf1 \\b bold}");
    ClipboardItem rtfB = text(ItemKind::richText, QStringLiteral("bold"));
    rtfB.rtfData = QByteArray("{\\rtf1 bold}");
    ClipboardItem redA = item(ItemKind::color);
    redA.colorHex = QStringLiteral("#FF0000");
    ClipboardItem redB = item(ItemKind::color);
    redB.colorHex = QStringLiteral("#FF0000");
    ClipboardItem blue = item(ItemKind::color);
    blue.colorHex = QStringLiteral("#0000FF");

    const DuplicateCase cases[] = {
        {"same text, other app and time", fromTextEdit, fromTerminal, true},
        {"text vs rich text", text(ItemKind::text, "x"), text(ItemKind::richText, "x"), false},
        {"rich text compares by plain text only", rtfA, rtfB, true},
        {"different text", text(ItemKind::text, "a"), text(ItemKind::text, "b"), false},
        {"text absent vs empty", item(ItemKind::text), text(ItemKind::text, ""), false},
        {"canonically equivalent text", text(ItemKind::text, QStringLiteral("caf\u00e9")),
         text(ItemKind::text, QStringLiteral("cafe\u0301")), true},
        {"image with and without size", image(100, PixelSize{2, 3}), image(100, std::nullopt), false},
        {"images without size, equal bytes", image(100, std::nullopt), image(100, std::nullopt), true},
        {"images, other bytes", image(100, PixelSize{2, 3}), image(101, PixelSize{2, 3}), false},
        {"files in another order", files({"/a", "/b"}), files({"/b", "/a"}), false},
        {"files equal", files({"/a", "/b"}), files({"/a", "/b"}), true},
        {"file paths canonically equivalent", files({QStringLiteral("/caf\u00e9")}),
         files({QStringLiteral("/cafe\u0301")}), true},
        {"links both absent", link(std::nullopt), link(std::nullopt), true},
        {"link absent vs present", link(std::nullopt), link(QStringLiteral("https://a")), false},
        {"colours equal", redA, redB, true},
        {"colours differ", redA, blue, false},
    };
    // Each pair is checked both ways, so a result that depends on which item is the receiver
    // fails.
    for (const DuplicateCase& c : cases) {
        EXPECT_EQ(c.a.hasSameContent(c.b), c.same) << c.name;
        EXPECT_EQ(c.b.hasSameContent(c.a), c.same) << c.name << " (reversed)";
    }
}

TEST(ClipboardItemTest, TimeAgoTable)
{
    // A named zone makes the local-midnight cases independent of the machine's own zone.
    const QTimeZone zone("Europe/Berlin");
    ASSERT_TRUE(zone.isValid());
    // Wednesday 16 December 2026, 15:00 local time.
    const double now = double(QDateTime(QDate(2026, 12, 16), QTime(15, 0), zone).toSecsSinceEpoch());
    // At 15:00, now - startOfToday is 54,000 s, so the cases around it land exactly on local
    // midnight and on the midnight before.
    const double startOfToday = double(QDateTime(QDate(2026, 12, 16), QTime(0, 0), zone).toSecsSinceEpoch());
    const QLocale english(QLocale::English, QLocale::UnitedStates);

    struct Case {
        double age;
        QString expected;
    };
    // Ages under 5 s, negative ones included, read "just now". Within today the label counts
    // seconds, minutes or hours. An age of 54,001 s already reads "yesterday", and 140,401 s
    // (about 39 h) reads "1 days ago", so days are counted as calendar days. From 7 days on, a
    // date in the given locale is shown; 400 days before 16 Dec 2026 is 11 Nov 2025.
    const Case cases[] = {
        {-10, "just now"},
        {0, "just now"},
        {4.9, "just now"},
        {5, "5 seconds ago"},
        {59.9, "59 seconds ago"},
        {60, "1 minute ago"},
        {119, "1 minute ago"},
        {120, "2 minutes ago"},
        {3599, "59 minutes ago"},
        {3600, "1 hour ago"},
        {2 * 3600 + 59, "2 hours ago"},
        {now - startOfToday, "15 hours ago"},       // midnight today
        {now - startOfToday + 1, "yesterday"},      // a second before midnight
        {now - startOfToday + 86400, "yesterday"},  // start of yesterday
        {now - startOfToday + 86401, "1 days ago"}, // two calendar days ago, under 48 h
        {6 * 86400, "6 days ago"},
        {6 * 86400 + 86399, "6 days ago"},
        {7 * 86400, "Dec 9, 2026"},
        {400 * 86400, "Nov 11, 2025"},
    };
    for (const Case& c : cases) {
        ClipboardItem i;
        // createdAt is now minus the age, so a positive age is in the past and a negative one is
        // in the future.
        i.createdAt = now - c.age;
        EXPECT_EQ(i.timeAgo(now, zone, english), c.expected) << "age " << c.age;
    }
}

TEST(ClipboardItemTest, TimeAgoFollowsTheTimeZone)
{
    // At 06:00 UTC, 04:00 UTC is today in UTC but 23:00 the evening before in New York.
    const double now = double(QDateTime(QDate(2026, 12, 16), QTime(6, 0), QTimeZone::utc()).toSecsSinceEpoch());
    ClipboardItem i;
    // Two hours before 06:00 UTC is 04:00 UTC on the same day. In New York, at UTC-5 in December,
    // that is 23:00 on the 15th, one calendar day back.
    i.createdAt = now - 2 * 3600;
    EXPECT_EQ(i.timeAgo(now, QTimeZone::utc()), "2 hours ago");
    EXPECT_EQ(i.timeAgo(now, QTimeZone("America/New_York")), "yesterday");
}

TEST(ClipboardItemTest, RawValuesAreExactAndCaseSensitive)
{
    // Raw strings must match exactly. "Text" fails on case and "grey" fails on spelling. The loops
    // round-trip every kind and colour and require each colour to map to a valid QColor.
    EXPECT_EQ(ItemKinds::fromRawValue(u"richText"), ItemKind::richText);
    EXPECT_FALSE(ItemKinds::fromRawValue(u"Text"));
    EXPECT_FALSE(ItemKinds::fromRawValue(u"folder"));
    EXPECT_EQ(PinboardColors::fromRawValue(u"gray"), PinboardColor::gray);
    EXPECT_FALSE(PinboardColors::fromRawValue(u"grey"));
    for (ItemKind k : ItemKinds::allCases)
        EXPECT_EQ(ItemKinds::fromRawValue(ItemKinds::rawValue(k)), k);
    for (PinboardColor c : PinboardColors::allCases) {
        EXPECT_EQ(PinboardColors::fromRawValue(PinboardColors::rawValue(c)), c);
        EXPECT_TRUE(PinboardColors::color(c).isValid());
    }
}
