// Draws a sheet of cards of every kind and state to a PNG, to compare the
// cards with their design by eye: card_sheet out.png [pixel ratio]
#include "Platform/Fake/FakeWorkspace.h"
#include "UI/Shelf/Cards/CardAppIconCache.h"
#include "UI/Shelf/Cards/CardFileIconCache.h"
#include "UI/Shelf/Cards/CardView.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

namespace {

// A fixed clock, given to every card as state.now, so the ages printed on the cards come out the
// same on every run.
constexpr double now = 1'700'000'000;

// Each card is created age seconds before now, from the same source application, which the
// workspace below knows unless a card changes the bundle id.
ClipboardItem item(ItemKind kind, double age)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.createdAt = now - age;
    item.sourceAppBundleID = QStringLiteral("org.example.Editor");
    item.sourceAppName = QStringLiteral("Editor");
    return item;
}

// A 900 by 600 landscape drawn in code (sky gradient, hill, sun), so the image card has a picture
// without reading any file.
QImage photo()
{
    QImage image(900, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(250, 200, 120));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(40, 90, 50));
    p.setPen(Qt::NoPen);
    // The ellipse's centre lies below the bottom edge at y 700, so only its upper arc shows, as a
    // hill.
    p.drawEllipse(QPointF(300, 700), 500, 280);
    p.setBrush(QColor(255, 240, 180));
    p.drawEllipse(QPointF(680, 180), 60, 60);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("cards.png");
    const double ratio = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.0;

    FakeWorkspace workspace;
    QPixmap editorIcon(64, 64);
    editorIcon.fill(Qt::transparent);
    {
        QPainter p(&editorIcon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(230, 120, 40));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    }
    // Registers the icon under the bundle id the items use, so CardAppIconCache finds it. The card
    // from org.example.Unknown has no such entry.
    workspace.installed.insert(QStringLiteral("org.example.Editor"),
                               ApplicationInfo{QStringLiteral("Editor"), QIcon(editorIcon)});
    CardAppIconCache appIcons(workspace);
    CardFileIconCache fileIcons;

    struct Card {
        ClipboardItem item;
        CardView::State state;
    };
    QList<Card> cards;
    // A card without a given state gets a default-constructed one.
    const auto add = [&](ClipboardItem i, CardView::State s = {}) { cards.append({std::move(i), std::move(s)}); };

    ClipboardItem text = item(ItemKind::text, 30);
    text.plainText = QStringLiteral("The quick brown fox jumps over the lazy dog.\n\nSecond paragraph with a "
                                    "rather long line that has to wrap at the card's width.\n- one\n- two\n- three\n"
                                    "- four\n- five\n- six\n- seven\n- eight");
    add(text);
    // Whitespace-only text from an unknown application that has no app name.
    ClipboardItem empty = item(ItemKind::text, 400);
    empty.plainText = QStringLiteral("   \n ");
    empty.sourceAppBundleID = QStringLiteral("org.example.Unknown");
    empty.sourceAppName.reset();
    add(empty);
    ClipboardItem image = item(ItemKind::image, 4000);
    image.pixelSize = PixelSize{900, 600};
    image.imageFileName = QStringLiteral("X.png");
    CardView::State withThumb;
    // The thumbnail must cover 200 by 186 logical pixels at the requested ratio. At ratio 2 the
    // 900 by 600 picture becomes 558 by 372, the height being the binding side. The ratio is then
    // set on it so it paints at logical size.
    withThumb.thumbnail =
        photo().scaled(QSize(200, 186) * ratio, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    withThumb.thumbnail.setDevicePixelRatio(ratio);
    add(image, withThumb);
    // An image card with no file names and no thumbnail, only a byte count.
    ClipboardItem missing = item(ItemKind::image, 90000);
    missing.byteCount = 123456;
    add(missing);
    ClipboardItem link = item(ItemKind::link, 200000);
    link.urlString = QStringLiteral("https://www.example.org/articles/2024/a-very-long-path/with/segments?query=1&x=2");
    add(link);
    ClipboardItem mail = item(ItemKind::link, 5);
    mail.urlString = QStringLiteral("mailto:someone@example.org");
    add(mail);
    ClipboardItem file = item(ItemKind::file, 3600 * 3);
    file.fileURLPaths = {QStringLiteral("/home/user/Documents/Quarterly report with a long name.pdf")};
    file.byteCount = 2'400'000;
    add(file);
    ClipboardItem files = item(ItemKind::file, 600);
    files.fileURLPaths = {QStringLiteral("/home/user/a.png"), QStringLiteral("/home/user/b.txt"),
                          QStringLiteral("/home/user/c")};
    add(files);
    // A file card with no paths at all.
    ClipboardItem noFile = item(ItemKind::file, 600);
    add(noFile);
    // One colour card per hex string, including an eight-digit one. It is followed by a card with
    // no hex and one whose hex cannot be parsed.
    for (const char* hex : {"#FFFFFF", "#000000", "#3B2E8C", "#FFCC00", "#12AB3480"}) {
        ClipboardItem colour = item(ItemKind::color, 50);
        colour.colorHex = QString::fromLatin1(hex);
        add(colour);
    }
    ClipboardItem noHex = item(ItemKind::color, 50);
    add(noHex);
    ClipboardItem badHex = item(ItemKind::color, 50);
    badHex.colorHex = QStringLiteral("not-a-colour");
    add(badHex);
    ClipboardItem rich = item(ItemKind::richText, 10);
    // 5000 characters of rich text on the selected card, with the selection animation finished.
    rich.plainText = QString(5000, u'w');
    CardView::State selected;
    selected.isSelected = true;
    selected.selectionProgress = 1;
    add(rich, selected);
    ClipboardItem hovered = item(ItemKind::text, 10);
    hovered.plainText = QStringLiteral("Hovered card: the delete button replaces the badge.");
    CardView::State hover;
    hover.isHovering = true;
    hover.hoverProgress = 1;
    add(hovered, hover);
    ClipboardItem tenth = item(ItemKind::text, 10);
    tenth.plainText = QStringLiteral("Tenth card: no number.");
    add(tenth);

    const int columns = 6;
    const QSizeF cell(216, 260);
    // Rounds up: 19 cards in 6 columns give (19 + 5) / 6 = 4 rows, the last row holding one card.
    const int rows = int((cards.size() + columns - 1) / columns);
    // The image is sized in device pixels, but painting uses logical ones through
    // setDevicePixelRatio. At ratio 2, the 1296 by 1040 logical sheet is 2592 by 2080 pixels.
    QImage sheet((QSizeF(columns * cell.width(), rows * cell.height()) * ratio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(QColor(24, 24, 28));
    QPainter painter(&sheet);
    for (int i = 0; i < cards.size(); ++i) {
        CardView::State state = cards[i].state;
        // Cards are numbered 0 to 8 cyclically, so i % 9 restarts at card 9. The last card, i =
        // 18, gets index 9 instead, to show a card without a number.
        state.index = i == cards.size() - 1 ? 9 : i % 9;
        // The shared caches and the clock are filled in here for every card, so the states built
        // above need not carry them.
        state.appIcons = &appIcons;
        state.fileIcons = &fileIcons;
        state.now = now;
        // Row-major placement: card 7 lands in column 1 of row 1, at (216, 260).
        const QRectF rect(QPointF((i % columns) * cell.width(), (i / columns) * cell.height()), cell);
        CardView::paint(painter, rect, cards[i].item, state);
    }
    painter.end();
    // Exit code 1 when the PNG cannot be written.
    return sheet.save(out) ? 0 : 1;
}
