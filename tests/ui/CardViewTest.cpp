#include "UI/Shelf/Cards/CardView.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "UI/Shelf/Cards/CardAppIconCache.h"
#include "support/QtPrinters.h"

#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

constexpr double now = 1'700'000'000;
// The card is centred in the canvas, 20 points from each edge.
const QSize canvasSize(240, 280);
const QPoint cardOrigin(20, 20);
const QColor railBackground(20, 20, 24);

ClipboardItem makeItem(ItemKind kind)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.createdAt = now - 120;
    return item;
}

ClipboardItem textItem(std::optional<QString> text)
{
    ClipboardItem item = makeItem(ItemKind::text);
    item.plainText = std::move(text);
    return item;
}

ClipboardItem colorItem(std::optional<QString> hex)
{
    ClipboardItem item = makeItem(ItemKind::color);
    item.colorHex = std::move(hex);
    return item;
}

ClipboardItem fileItem(QStringList paths)
{
    ClipboardItem item = makeItem(ItemKind::file);
    item.fileURLPaths = std::move(paths);
    return item;
}

QImage render(const ClipboardItem& item, CardView::State state = {})
{
    state.now = now;
    QImage image(canvasSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(railBackground);
    QPainter painter(&image);
    CardView::paint(painter, QRectF(QPointF(0, 0), canvasSize), item, state);
    return image;
}

// A region of the card, in card coordinates.
QRect cardRegion(int x, int y, int width, int height)
{
    return QRect(cardOrigin + QPoint(x, y), QSize(width, height));
}

double luminance(QRgb pixel)
{
    return (0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel)) / 255.0;
}

// Ink: pixels of the region that stand out from its first pixel (its
// background) by more than a third of the scale; their mean luminance
// difference tells whether the ink is darker or lighter.
struct Ink {
    int count = 0;
    double meanDifference = 0;
};

Ink inkIn(const QImage& image, const QRect& region)
{
    const double background = luminance(image.pixel(region.topLeft()));
    Ink ink;
    double sum = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const double difference = luminance(image.pixel(x, y)) - background;
            if (std::abs(difference) > 0.33) {
                ++ink.count;
                sum += difference;
            }
        }
    }
    ink.meanDifference = ink.count ? sum / ink.count : 0;
    return ink;
}

bool sameRegion(const QImage& a, const QImage& b, const QRect& region)
{
    return a.copy(region) == b.copy(region);
}

// The header's texts and the body's top-left text area.
const QRect headerText = cardRegion(10, 8, 120, 38);
const QRect bodyText = cardRegion(10, 62, 180, 100);
// The footer's number badge.
const QRect footerBadge = cardRegion(173, 217, 18, 16);

} // namespace

TEST(CardViewTest, HeaderTextIsDarkOnLightHeadersAndLightOtherwise)
{
    struct Case {
        ClipboardItem item;
        bool lightHeader;
        const char* what;
    };
    ClipboardItem image = makeItem(ItemKind::image);
    image.pixelSize = PixelSize{800, 600};
    const Case cases[] = {
        {image, true, "image: light grey header"},
        {colorItem(QStringLiteral("#FFFFFF")), true, "white colour"},
        {colorItem(QStringLiteral("#FFEE88")), true, "light yellow"},
        {colorItem(QStringLiteral("#808080")), false, "mid grey (0.502) is not light"},
        {colorItem(QStringLiteral("#000000")), false, "black colour"},
        {colorItem(QStringLiteral("not a colour")), false, "malformed colour: default header"},
        {colorItem(std::nullopt), false, "colour without hex"},
        {textItem(QStringLiteral("hello")), false, "text"},
        {makeItem(ItemKind::link), false, "link"},
        {fileItem({QStringLiteral("/tmp/a.txt")}), false, "file"},
    };
    for (const Case& c : cases) {
        const QImage card = render(c.item);
        const Ink ink = inkIn(card, headerText);
        EXPECT_GT(ink.count, 40) << c.what;
        if (c.lightHeader) {
            EXPECT_LT(ink.meanDifference, 0) << c.what;
        } else {
            EXPECT_GT(ink.meanDifference, 0) << c.what;
        }
    }
}

TEST(CardViewTest, HeaderColourComesFromTheKindOrTheItemsColour)
{
    struct Case {
        ClipboardItem item;
        QColor expected;
        const char* what;
    };
    const Case cases[] = {
        {makeItem(ItemKind::image), QColor::fromRgbF(0.847f, 0.847f, 0.863f), "image"},
        {makeItem(ItemKind::link), QColor::fromRgbF(0.118f, 0.435f, 0.922f), "link"},
        {fileItem({}), QColor::fromRgbF(0.431f, 0.337f, 0.812f), "file"},
        {colorItem(QStringLiteral("#12AB34")), QColor(0x12, 0xAB, 0x34), "colour"},
        {colorItem(QStringLiteral("#zz")), QColor::fromRgbF(0.18f, 0.18f, 0.2f), "malformed colour"},
        {textItem(QStringLiteral("x")), QColor::fromRgbF(0.18f, 0.18f, 0.2f), "text"},
    };
    for (const Case& c : cases) {
        const QColor header = render(c.item).pixelColor(cardOrigin + QPoint(100, 3));
        EXPECT_NEAR(header.red(), c.expected.red(), 2) << c.what;
        EXPECT_NEAR(header.green(), c.expected.green(), 2) << c.what;
        EXPECT_NEAR(header.blue(), c.expected.blue(), 2) << c.what;
    }
}

TEST(CardViewTest, TheFirstNineCardsCarryTheirNumber)
{
    const ClipboardItem item = textItem(QStringLiteral("numbered"));
    CardView::State tenth;
    tenth.index = 9;
    const QImage unnumbered = render(item, tenth);
    EXPECT_EQ(inkIn(unnumbered, footerBadge).count, 0) << "no badge from the tenth card on";

    QList<QImage> badges;
    for (int index = 0; index <= 8; ++index) {
        CardView::State state;
        state.index = index;
        const QImage card = render(item, state);
        EXPECT_FALSE(sameRegion(card, unnumbered, footerBadge)) << index;
        EXPECT_GT(inkIn(card, footerBadge).count, 3) << "the digit " << index + 1;
        // The rest of the card is the same.
        EXPECT_TRUE(sameRegion(card, unnumbered, cardRegion(0, 0, 200, 200))) << index;
        for (const QImage& earlier : badges)
            EXPECT_NE(card.copy(footerBadge), earlier) << "badge " << index + 1 << " repeats an earlier one";
        badges.append(card.copy(footerBadge));
    }
    CardView::State later;
    later.index = 42;
    EXPECT_TRUE(sameRegion(render(item, later), unnumbered, footerBadge));
}

TEST(CardViewTest, EmptyTextShowsEmptyInTheSecondaryColour)
{
    // "(empty)" drawn in the secondary colour: the same shapes as a text
    // reading "(empty)", dimmer.
    const QImage literal = render(textItem(QStringLiteral("(empty)")));
    const Ink literalInk = inkIn(literal, bodyText);
    ASSERT_GT(literalInk.count, 20);
    const std::optional<QString> emptyTexts[] = {std::nullopt, QString(), QStringLiteral("  \n\t \r\n ")};
    for (const auto& text : emptyTexts) {
        const QImage card = render(textItem(text));
        const Ink ink = inkIn(card, bodyText);
        EXPECT_GT(ink.count, 20);
        EXPECT_LT(ink.meanDifference, literalInk.meanDifference - 0.1);
        // Same glyphs: the same pixels stand out, only fainter.
        QImage literalMask = literal.copy(bodyText), emptyMask = card.copy(bodyText);
        int differentShape = 0;
        for (int y = 0; y < literalMask.height(); ++y)
            for (int x = 0; x < literalMask.width(); ++x)
                differentShape += (qGray(literalMask.pixel(x, y)) > 60) != (qGray(emptyMask.pixel(x, y)) > 60);
        EXPECT_LT(differentShape, literalInk.count / 5);
    }
}

TEST(CardViewTest, TextShowsAtMostTwelveLinesAndSurvivesHugeTexts)
{
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const QImage thirty = render(textItem(lines.join(u'\n')));
    const QImage twelve = render(textItem(lines.mid(0, 12).join(u'\n')));
    // Above the footer (whose character counts differ).
    EXPECT_TRUE(sameRegion(thirty, twelve, cardRegion(0, 54, 200, 140)));

    // 4 MiB of text on one line and on many: drawn like their start.
    const QString huge(4 * 1024 * 1024, u'w');
    const QImage hugeCard = render(textItem(huge));
    EXPECT_GT(inkIn(hugeCard, bodyText).count, 200);
    const QString hugeLines = QStringLiteral("a line of text\n").repeated(4 * 1024 * 1024 / 15);
    EXPECT_TRUE(sameRegion(render(textItem(hugeLines)), render(textItem(hugeLines.left(15 * 12))),
                           cardRegion(0, 54, 200, 150)));
}

TEST(CardViewTest, FileCardShowsTheCountOfFurtherFiles)
{
    const QRect capsuleArea = cardRegion(10, 62, 180, 130);
    const QImage one = render(fileItem({QStringLiteral("/home/user/report.pdf")}));
    const QImage two = render(fileItem({QStringLiteral("/home/user/report.pdf"), QStringLiteral("/b")}));
    const QImage three =
        render(fileItem({QStringLiteral("/home/user/report.pdf"), QStringLiteral("/b"), QStringLiteral("/c")}));
    // The capsule: a row of at least 40 pixels of its grey (white at 0.14
    // over the card); its text changes with the count of further files.
    const auto capsulePixels = [&](const QImage& card) {
        int longest = 0;
        for (int y = capsuleArea.top(); y <= capsuleArea.bottom(); ++y) {
            int run = 0;
            for (int x = capsuleArea.left(); x <= capsuleArea.right(); ++x) {
                const int gray = qGray(card.pixel(x, y));
                run = gray > 55 && gray < 68 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest >= 40 ? longest : 0;
    };
    EXPECT_EQ(capsulePixels(one), 0);
    EXPECT_GT(capsulePixels(three), 0);
    EXPECT_GT(capsulePixels(two), 0);
    EXPECT_NE(two.copy(capsuleArea), three.copy(capsuleArea));
    // Without any path: "No file" under the document symbol, no capsule.
    const QImage none = render(fileItem({}));
    EXPECT_EQ(capsulePixels(none), 0);
    EXPECT_GT(inkIn(none, cardRegion(40, 80, 120, 80)).count, 50);
}

TEST(CardViewTest, SwatchTextIsDarkOnLightColours)
{
    struct Case {
        std::optional<QString> hex;
        bool darkText;
        const char* what;
    };
    const Case cases[] = {
        {QStringLiteral("#FFFFFF"), true, "white"},       {QStringLiteral("#000000"), false, "black"},
        {QStringLiteral("#FF0000"), false, "red (0.21)"}, {QStringLiteral("#00FF00"), true, "green (0.72)"},
        {std::nullopt, false, "absent: dark grey"},       {QStringLiteral("#GGGGGG"), false, "malformed: dark grey"},
    };
    const QRect swatchText = cardRegion(20, 130, 160, 30);
    for (const Case& c : cases) {
        const QImage card = render(colorItem(c.hex));
        const Ink ink = inkIn(card, swatchText);
        EXPECT_GT(ink.count, 30) << c.what;
        if (c.darkText) {
            EXPECT_LT(ink.meanDifference, 0) << c.what;
        } else {
            EXPECT_GT(ink.meanDifference, 0) << c.what;
        }
    }
    // Absent hex: the hex form of the grey shown, drawn like a stored "#555555".
    EXPECT_TRUE(sameRegion(render(colorItem(std::nullopt)), render(colorItem(QStringLiteral("#555555"))),
                           cardRegion(0, 54, 200, 140)));
    // A malformed hex is shown as written on the grey swatch.
    EXPECT_FALSE(sameRegion(render(colorItem(QStringLiteral("#GGGGGG"))), render(colorItem(std::nullopt)), swatchText));
}

TEST(CardViewTest, SwatchTextTooLongForOneLineWrapsInsteadOfBeingCut)
{
    // Two malformed values that differ only past the first line's width.
    const QString start(40, u'0');
    const QImage endsInOnes = render(colorItem(start + QStringLiteral("1111")));
    const QImage endsInTwos = render(colorItem(start + QStringLiteral("2222")));
    EXPECT_FALSE(sameRegion(endsInOnes, endsInTwos, cardRegion(0, 54, 200, 140)));
    // Both lines stay on the card, centred around the single line's place.
    const Ink firstLine = inkIn(endsInOnes, cardRegion(0, 112, 200, 18));
    const Ink secondLine = inkIn(endsInOnes, cardRegion(0, 134, 200, 18));
    EXPECT_GT(firstLine.count, 30);
    EXPECT_GT(secondLine.count, 30);
}

TEST(CardViewTest, AHugeSwatchTextEndsInAnEllipsisInsideTheSwatch)
{
    // Two 10,000-character values that differ only at their ends.
    const QString start(9996, u'A');
    const QImage endsInOnes = render(colorItem(start + QStringLiteral("1111")));
    const QImage endsInTwos = render(colorItem(start + QStringLiteral("2222")));
    EXPECT_GT(inkIn(endsInOnes, cardRegion(10, 120, 180, 40)).count, 100);
    // Its lines stay clear of the header and of the footer's shade...
    EXPECT_EQ(inkIn(endsInOnes, cardRegion(10, 54, 180, 24)).count, 0);
    EXPECT_EQ(inkIn(endsInOnes, cardRegion(10, 199, 180, 3)).count, 0);
    // ... and the cut falls long before the ends.
    EXPECT_TRUE(sameRegion(endsInOnes, endsInTwos, cardRegion(0, 54, 200, 150)));
}

TEST(CardViewTest, SelectionDrawsTheRingAndScalesUp)
{
    const ClipboardItem item = textItem(QStringLiteral("selected"));
    CardView::State selected;
    selected.isSelected = true;
    selected.selectionProgress = 1;
    const QImage on = render(item, selected);
    const QImage off = render(item);
    // The left edge halfway down and the top edge: the 3-point ring of the
    // card, scaled by 2 %, covers the column just outside the unscaled card
    // and its first column.
    for (const QPoint point :
         {cardOrigin + QPoint(0, 120), cardOrigin + QPoint(-1, 120), cardOrigin + QPoint(100, -1)}) {
        const QColor ring = on.pixelColor(point);
        EXPECT_GT(ring.blue(), 200) << point.x() << "," << point.y();
        EXPECT_LT(ring.red(), 40);
        const QColor plain = off.pixelColor(point);
        EXPECT_LT(plain.blue(), 90);
    }
    // Unselected: a faint border, no blue.
    const QColor border = off.pixelColor(cardOrigin + QPoint(0, 120));
    EXPECT_LT(std::abs(border.blue() - border.red()), 12);
}

TEST(CardViewTest, HoverShowsTheDeleteButtonInPlaceOfTheBadge)
{
    FakeWorkspace workspace;
    CardAppIconCache icons(workspace);
    ClipboardItem item = textItem(QStringLiteral("hover me"));
    item.sourceAppBundleID = QStringLiteral("org.example.NotInstalled");
    CardView::State state;
    state.appIcons = &icons;
    const QRectF canvas(QPointF(0, 0), canvasSize);
    const QRectF button = CardView::deleteButtonRect(canvas);
    const QRectF badge = CardView::appBadgeRect(canvas);
    EXPECT_EQ(button.size(), QSizeF(22, 22));
    EXPECT_EQ(badge.size(), QSizeF(26, 26));
    EXPECT_EQ(button.center(), badge.center());
    EXPECT_EQ(badge.right(), cardOrigin.x() + 190);
    EXPECT_GT(badge.top(), cardOrigin.y() + 8);
    EXPECT_LT(badge.bottom(), cardOrigin.y() + 54);

    const QImage still = render(item, state);
    state.isHovering = true;
    state.hoverProgress = 1;
    const QImage hovered = render(item, state);
    // The button's dark disc covers the badge; the 'x' is white.
    const QPoint ring = (button.center() + QPointF(7, 0)).toPoint();
    EXPECT_LT(qGray(hovered.pixel(ring)), 30);
    EXPECT_GT(qGray(hovered.pixel(button.center().toPoint())), 150);
    EXPECT_FALSE(sameRegion(still, hovered, badge.toAlignedRect()));
    // Unknown application: the generic icon sits on the badge.
    EXPECT_GT(inkIn(still, badge.toAlignedRect().adjusted(3, 3, -3, -3)).count, 0);

    // A selected card is scaled about its centre, and so are its buttons.
    const QRectF scaled = CardView::deleteButtonRect(canvas, 1);
    EXPECT_NEAR(scaled.width(), 22 * 1.02, 1e-9);
    EXPECT_GT(scaled.right(), button.right());
    EXPECT_LT(scaled.top(), button.top());

    EXPECT_TRUE(CardView::contains(canvas, cardOrigin + QPointF(100, 120)));
    EXPECT_FALSE(CardView::contains(canvas, cardOrigin + QPointF(1, 1))) << "rounded corner";
    EXPECT_FALSE(CardView::contains(canvas, cardOrigin + QPointF(201, 120)));
}

TEST(CardViewTest, BadgeToolTips)
{
    ClipboardItem item = textItem(QStringLiteral("x"));
    EXPECT_EQ(CardView::appBadgeToolTip(item), QStringLiteral("Unknown app"));
    item.sourceAppName = QStringLiteral("Text Editor");
    EXPECT_EQ(CardView::appBadgeToolTip(item), QStringLiteral("Text Editor"));
    EXPECT_EQ(CardView::deleteButtonToolTip(), QStringLiteral("Delete"));
}

TEST(CardViewTest, ImageCardShowsThePhotoSymbolUntilItsThumbnailArrives)
{
    ClipboardItem item = makeItem(ItemKind::image);
    item.imageFileName = QStringLiteral("../../etc/passwd");
    const QImage waiting = render(item);
    const QRect centre = cardRegion(80, 120, 40, 40);
    EXPECT_GT(inkIn(waiting, centre.adjusted(-10, -10, 10, 10)).count, 0);

    QImage thumbnail(CardView::imageBodySize, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(QColor(200, 30, 30));
    CardView::State state;
    state.thumbnail = thumbnail;
    const QImage shown = render(item, state);
    EXPECT_EQ(shown.pixelColor(cardOrigin + QPoint(100, 120)), QColor(200, 30, 30));
    EXPECT_EQ(shown.pixelColor(cardOrigin + QPoint(5, 60)), QColor(200, 30, 30)) << "fills the body's width";
    EXPECT_NE(shown.pixelColor(cardOrigin + QPoint(100, 50)), QColor(200, 30, 30)) << "the header stays";

    // A narrow thumbnail fills the width and is cut at top and bottom.
    QImage narrow(50, 400, QImage::Format_ARGB32_Premultiplied);
    narrow.fill(QColor(30, 200, 30));
    state.thumbnail = narrow;
    EXPECT_EQ(render(item, state).pixelColor(cardOrigin + QPoint(3, 100)), QColor(30, 200, 30));
}

TEST(CardViewTest, AccessibilityLabelReadsKindMetadataAndAge)
{
    ClipboardItem image = makeItem(ItemKind::image);
    image.pixelSize = PixelSize{1920, 1080};
    ClipboardItem link = makeItem(ItemKind::link);
    link.urlString = QStringLiteral("https://www.example.org/a");
    ClipboardItem text = textItem(QStringLiteral("hello"));
    text.charCount = 1;
    text.createdAt = now - 2;
    const struct {
        ClipboardItem item;
        QString label;
    } cases[] = {
        {image, QStringLiteral("Image. 1920 × 1080. 2 minutes ago")},
        {link, QStringLiteral("Link. example.org. 2 minutes ago")},
        {text, QStringLiteral("Text. 1 character. just now")},
        {colorItem(QStringLiteral("#FF0000")), QStringLiteral("Color. #FF0000. 2 minutes ago")},
        {fileItem({QStringLiteral("/a"), QStringLiteral("/b")}), QStringLiteral("File. 2 files. 2 minutes ago")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardView::accessibilityLabel(c.item, now), c.label);
}
