/*
 * Checks the value type behind the shelf's confirmation card, built by the static factories
 * copied, pasted and notPasted. Each test compares its title, subtitle, spoken announcement and
 * optional direct-paste link with literal strings, so any wording change in the type must be
 * mirrored here. The accessibility status decides whether a link appears and what help it carries.
 * The paste chord decides which keys are named. Equality is expected to cover the case, the item
 * and every argument passed to the factory.
 */
#include "UI/Shelf/Confirmation/CopyConfirmation.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Each call draws a fresh random id, so two items built with the same count still differ. The
// count goes into charCount and byteCount while plainText stays "hello". That is how the pasted
// test can show the subtitle counting from charCount: textItem(1) reads "1 character" although the
// text has five.
ClipboardItem textItem(qint64 characters)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::text;
    item.plainText = QStringLiteral("hello");
    item.charCount = characters;
    item.byteCount = characters;
    return item;
}

using Link = CopyConfirmation::DirectPasteLink;

} // namespace

// Every case shares the title and the Ctrl+V subtitle because no chord is passed. Granted shows no
// link. Not granted shows "Turn on direct paste" with neither message nor help. Both stale forms
// show "Fix direct paste", whose help is the status's own explanation.
TEST(CopyConfirmationTest, CopiedTextsForEveryStatus)
{
    const QString copied = QStringLiteral("Copied. Press Control V to paste.");
    // Any status other than granted appends this sentence to the plain copied announcement.
    const QString off = copied + QStringLiteral(" Direct paste is off.");
    // Kept in a variable so the expected link's help comes from the same status object the
    // confirmation is built from.
    const AccessibilityStatus possiblyStale = AccessibilityStatus::possiblyStale();
    // The build string passed here reappears verbatim inside the stale link's message.
    const AccessibilityStatus stale = AccessibilityStatus::stale(QStringLiteral("2.1 (45)"));
    struct Case {
        AccessibilityStatus status;
        QString announcement;
        std::optional<Link> link;
        const char* what;
    };
    const Case cases[] = {
        {AccessibilityStatus::granted(), copied, std::nullopt, "granted"},
        {AccessibilityStatus::notGranted(), off,
         Link{QStringLiteral("Turn on direct paste"), std::nullopt, std::nullopt}, "not granted"},
        {possiblyStale, off,
         Link{QStringLiteral("Fix direct paste"),
              QStringLiteral("Direct paste may be held for an earlier build of Kestrova."),
              possiblyStale.explanation()},
         "possibly stale"},
        {stale, off,
         Link{QStringLiteral("Fix direct paste"),
              QStringLiteral("Another build of Kestrova (2.1 (45)) could paste here; this X server offers no XTEST."),
              stale.explanation()},
         "stale"},
    };
    // Each expectation is tagged with c.what, so a failure names the status that broke.
    for (const Case& c : cases) {
        const CopyConfirmation confirmation = CopyConfirmation::copied(textItem(3), c.status);
        EXPECT_EQ(confirmation.title(), QStringLiteral("Copied")) << c.what;
        EXPECT_EQ(confirmation.subtitle(), QStringLiteral("Press Ctrl+V to paste")) << c.what;
        EXPECT_EQ(confirmation.announcement(), c.announcement) << c.what;
        // This compares the whole optional Link, so title, message and help must all match, and so
        // must the absence of a link.
        EXPECT_EQ(confirmation.directPasteLink(), c.link) << c.what;
        if (c.link && c.link->title == QStringLiteral("Fix direct paste")) {
            // The tooltip is the status's own explanation, never empty.
            ASSERT_TRUE(confirmation.directPasteLink()->help.has_value()) << c.what;
            EXPECT_FALSE(confirmation.directPasteLink()->help->isEmpty()) << c.what;
        }
    }
}

// The card names the keys of the application below: a terminal's are
// Ctrl+Shift+V.
TEST(CopyConfirmationTest, CopiedNamesTheKeysThatPaste)
{
    struct Case {
        PasteChord chord;
        AccessibilityStatus status;
        QString subtitle;
        QString announcement;
    };
    // The chord changes both the written keys and the spoken ones. The "Direct paste is off."
    // sentence is still appended after a non-default chord.
    const Case cases[] = {
        {PasteChord::controlV, AccessibilityStatus::granted(), QStringLiteral("Press Ctrl+V to paste"),
         QStringLiteral("Copied. Press Control V to paste.")},
        {PasteChord::controlShiftV, AccessibilityStatus::granted(), QStringLiteral("Press Ctrl+Shift+V to paste"),
         QStringLiteral("Copied. Press Control Shift V to paste.")},
        {PasteChord::controlShiftV, AccessibilityStatus::notGranted(), QStringLiteral("Press Ctrl+Shift+V to paste"),
         QStringLiteral("Copied. Press Control Shift V to paste. Direct paste is off.")},
    };
    for (const Case& c : cases) {
        const CopyConfirmation confirmation = CopyConfirmation::copied(textItem(3), c.status, c.chord);
        EXPECT_EQ(confirmation.title(), QStringLiteral("Copied"));
        EXPECT_EQ(confirmation.subtitle(), c.subtitle);
        EXPECT_EQ(confirmation.announcement(), c.announcement);
    }
    // The chord is part of equality, and the call without a chord does not produce controlShiftV.
    EXPECT_NE(CopyConfirmation::copied(textItem(3), AccessibilityStatus::granted(), PasteChord::controlShiftV),
              CopyConfirmation::copied(textItem(3), AccessibilityStatus::granted()));
}

// A paste that put nothing on the clipboard says so, and why.
TEST(CopyConfirmationTest, NotPastedSaysWhy)
{
    // The gone flag picks between two subtitles. The announcement joins title and subtitle, for
    // example "Nothing pasted. The copy is no longer there."
    const struct {
        bool gone;
        QString subtitle;
    } cases[] = {
        {true, QStringLiteral("The copy is no longer there")},
        {false, QStringLiteral("The copy could not be put on the clipboard")},
    };
    for (const auto& c : cases) {
        const CopyConfirmation confirmation = CopyConfirmation::notPasted(textItem(3), c.gone);
        // The three case predicates are exclusive: a notPasted confirmation answers true only to
        // isNotPasted.
        EXPECT_TRUE(confirmation.isNotPasted() && !confirmation.isCopied() && !confirmation.isPasted());
        EXPECT_EQ(confirmation.title(), QStringLiteral("Nothing pasted"));
        EXPECT_EQ(confirmation.subtitle(), c.subtitle);
        EXPECT_EQ(confirmation.announcement(), QStringLiteral("Nothing pasted. ") + c.subtitle + u'.');
        EXPECT_FALSE(confirmation.directPasteLink().has_value());
    }
}

TEST(CopyConfirmationTest, PastedTitleAnnouncementAndSubtitle)
{
    ClipboardItem image;
    image.kind = ItemKind::image;
    image.pixelSize = PixelSize{640, 480};
    image.byteCount = 90000;
    ClipboardItem sizeless = image;
    // Copies the image and drops only the size, so the byte fallback is tested on an otherwise
    // identical item.
    sizeless.pixelSize.reset();
    ClipboardItem rich = textItem(5);
    rich.kind = ItemKind::richText;
    ClipboardItem link;
    link.kind = ItemKind::link;
    link.urlString = QStringLiteral("https://www.kestrova.test/page");
    ClipboardItem files;
    files.kind = ItemKind::file;
    files.fileURLPaths = {QStringLiteral("/a"), QStringLiteral("/b")};
    ClipboardItem color;
    color.kind = ItemKind::color;
    color.colorHex = QStringLiteral("#00FF0080");

    struct Case {
        ClipboardItem item;
        QString appName;
        QString subtitle;
    };
    const Case cases[] = {
        {textItem(1), QStringLiteral("Text Editor"), QStringLiteral("Text · 1 character")},
        {rich, QStringLiteral("Writer"), QStringLiteral("Text · 5 characters")},
        {image, QStringLiteral("Image Viewer"), QStringLiteral("Image · 640 × 480")},
        {sizeless, QStringLiteral("Image Viewer"), QStringLiteral("Image · 90 KB")},
        {link, QStringLiteral("Browser"), QStringLiteral("Link · kestrova.test")},
        {files, QStringLiteral("Files"), QStringLiteral("File · 2 files")},
        {color, QStringLiteral("Paint"), QStringLiteral("Color · #00FF0080")},
        {textItem(7), QStringLiteral("the app"), QStringLiteral("Text · 7 characters")},
    };
    for (const Case& c : cases) {
        // The third argument never shows in title, announcement or subtitle. It only matters for
        // equality, as the last test shows.
        const CopyConfirmation confirmation =
            CopyConfirmation::pasted(c.item, c.appName, QStringLiteral("org.example.App"));
        EXPECT_EQ(confirmation.title(), QStringLiteral("Pasted into ") + c.appName);
        EXPECT_EQ(confirmation.announcement(), QStringLiteral("Pasted into ") + c.appName);
        EXPECT_EQ(confirmation.subtitle(), c.subtitle) << c.appName.toStdString();
        EXPECT_FALSE(confirmation.directPasteLink().has_value()) << c.appName.toStdString();
        // The confirmation hands back the same item it was built with.
        EXPECT_EQ(confirmation.item(), c.item);
    }
}

// Two confirmations are equal only if the case, the item (id included) and every factory argument
// match.
TEST(CopyConfirmationTest, EqualityIsByCaseAndPayload)
{
    const ClipboardItem item = textItem(3);
    // Same count and text as item; only the random id differs.
    const ClipboardItem other = textItem(3); // another id
    const auto copied = CopyConfirmation::copied(item, AccessibilityStatus::granted());
    const auto pasted = CopyConfirmation::pasted(item, QStringLiteral("App"), std::nullopt);

    EXPECT_EQ(copied, CopyConfirmation::copied(item, AccessibilityStatus::granted()));
    EXPECT_EQ(pasted, CopyConfirmation::pasted(item, QStringLiteral("App"), std::nullopt));
    EXPECT_TRUE(copied.isCopied() && !copied.isPasted());
    EXPECT_TRUE(pasted.isPasted() && !pasted.isCopied());

    // Each entry differs from copied in exactly one respect: the case, the item's id, or the
    // status.
    const CopyConfirmation different[] = {
        pasted,
        CopyConfirmation::copied(other, AccessibilityStatus::granted()),
        CopyConfirmation::copied(item, AccessibilityStatus::notGranted()),
        CopyConfirmation::copied(item, AccessibilityStatus::stale(QStringLiteral("1.0 (1)"))),
    };
    for (const auto& confirmation : different)
        EXPECT_NE(copied, confirmation);
    // Two stale statuses compare by their build strings, not merely by being stale.
    EXPECT_NE(CopyConfirmation::copied(item, AccessibilityStatus::stale(QStringLiteral("1.0 (1)"))),
              CopyConfirmation::copied(item, AccessibilityStatus::stale(QStringLiteral("1.0 (2)"))));
    // For pasted, the optional third argument, the app name and the item each take part in
    // equality.
    EXPECT_NE(pasted, CopyConfirmation::pasted(item, QStringLiteral("App"), QStringLiteral("org.example.App")));
    EXPECT_NE(pasted, CopyConfirmation::pasted(item, QStringLiteral("Other"), std::nullopt));
    EXPECT_NE(pasted, CopyConfirmation::pasted(other, QStringLiteral("App"), std::nullopt));
}
