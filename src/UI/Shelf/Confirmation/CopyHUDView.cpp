/*
 * Lays out and paints the confirmation card. layout() rebuilds every rectangle from the
 * confirmation's texts and the link button's size hint on each call, and sizeHint, linkFrame,
 * resizeEvent and paintEvent all read it, so their results agree. The text column is as wide as
 * the widest of the title, subtitle and link. When the link carries a message, the column is fixed
 * at wideColumn and the texts are cut to fit. The picture is driven by two progress values that
 * land() animates from 0 to 1 on the first show, and each repaint reads them. The link is a real
 * child button; its hover state is set from outside through setLinkHovered.
 */
#include "UI/Shelf/Confirmation/CopyHUDView.h"

#include "UI/Common/TimingCurves.h"
#include "UI/Shelf/Confirmation/DirectPasteLinkButton.h"
#include "UI/Shelf/Style/ShelfPalette.h"
#include "UI/Shelf/Style/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>

namespace {

// Pixel spacing around and between the picture and the text column.
constexpr int leadingPadding = 12;
constexpr int trailingPadding = 16;
constexpr int verticalPadding = 10;
constexpr int pictureSpacing = 12;
constexpr int rowSpacing = 2;
constexpr int linkBlockTopPadding = 3;

// Layout and painting build the same fonts this way, so what is measured matches what is drawn.
QFont systemFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// Wraps at word boundaries into at most two lines; the second is cut with an
// ellipsis when the text goes on.
QStringList twoLines(const QString& text, const QFont& font, int width)
{
    // The first line breaks at the width. On the second, everything from its start is collapsed to
    // single spaces and elided to the width, so a text that would take three lines shows its
    // second and third as one line ending in an ellipsis.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == 1) {
            const QString rest = text.mid(line.textStart());
            lines << QFontMetrics(font).elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QColor black(double alpha)
{
    return QColor::fromRgbF(0, 0, 0, float(alpha));
}

} // namespace

struct CopyHUDView::Layout {
    QSize size;
    QRect picture;
    // Default member initializers, so any Layout(), even the constructor's throwaway one, carries
    // the card's fonts.
    QFont titleFont = systemFont(13, QFont::DemiBold);
    QFont smallFont = systemFont(11, QFont::Normal);
    QFont linkFont = systemFont(11, QFont::DemiBold);
    QRect title, subtitle;
    QString titleText, subtitleText;
    QStringList messageLines;
    QRect message;
    QRect link;
};

const QColor& CopyHUDView::linkColor()
{
    static const QColor color = QColor::fromRgbF(0.4f, 0.64f, 1.0f, 1.0f);
    return color;
}

CopyHUDView::CopyHUDView(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_link(m_options.confirmation.directPasteLink())
{
    setObjectName(QStringLiteral("CopyHUDView"));
    setAttribute(Qt::WA_TranslucentBackground);
    // For assistive technologies the card is named by its title and described
    // by the lines under it; the link is a button inside it.
    setAccessibleName(m_options.confirmation.title());
    QString description = m_options.confirmation.subtitle();
    if (m_link) {
        if (m_link->message) description += u'\n' + *m_link->message;
        m_linkButton =
            new DirectPasteLinkButton(m_link->title, m_link->help.value_or(fallbackLinkHelp), Layout().linkFont, this);
        connect(m_linkButton, &QAbstractButton::clicked, this, [this] {
            if (m_options.onOpenDirectPasteHelp) m_options.onOpenDirectPasteHelp();
        });
    }
    setAccessibleDescription(description);
    // Sized only after the button exists, because the layout reads the button's size hint.
    resize(sizeHint());
    if (m_linkButton) m_linkButton->setGeometry(layout().link);
}

CopyHUDView::Layout CopyHUDView::layout() const
{
    Layout l;
    const QFontMetrics titleMetrics(l.titleFont), smallMetrics(l.smallFont), linkMetrics(l.linkFont);
    const bool wide = m_link && m_link->message;
    l.titleText = m_options.confirmation.title();
    l.subtitleText = m_options.confirmation.subtitle();

    const QSize linkSize = m_linkButton ? m_linkButton->sizeHint() : QSize();
    const int linkWidth = linkSize.width();
    // Title 180 px, subtitle 150 and link 120 give a column of 180 and a card width of 12 + 36 +
    // 12 + 180 + 16 = 256.
    int column = wide ? wideColumn
                      : std::max({titleMetrics.horizontalAdvance(l.titleText),
                                  smallMetrics.horizontalAdvance(l.subtitleText), linkWidth});
    if (wide) {
        // One line each: cut at the column's edge.
        l.titleText = titleMetrics.elidedText(l.titleText, Qt::ElideRight, column);
        l.subtitleText = smallMetrics.elidedText(l.subtitleText, Qt::ElideRight, column);
        l.messageLines = twoLines(*m_link->message, l.smallFont, column);
    }

    // The rows stack as title, 2 px, subtitle. A link adds 3 px, then each message line at line
    // spacing plus 2 px, then the link font's height.
    int height = titleMetrics.height() + rowSpacing + smallMetrics.height();
    if (m_link) {
        height += linkBlockTopPadding;
        if (!l.messageLines.isEmpty()) height += int(l.messageLines.size()) * smallMetrics.lineSpacing() + rowSpacing;
        height += linkMetrics.height();
    }
    // The inner height is at least the picture's 36 px, and the picture and the text block are
    // each centred within it: a 33 px text block starts (36 − 33) / 2 = 1 px lower.
    const int inner = std::max(pictureSize, height);
    l.size =
        QSize(leadingPadding + pictureSize + pictureSpacing + column + trailingPadding, inner + 2 * verticalPadding);
    l.picture = QRect(leadingPadding, verticalPadding + (inner - pictureSize) / 2, pictureSize, pictureSize);

    const int x = leadingPadding + pictureSize + pictureSpacing;
    int y = verticalPadding + (inner - height) / 2;
    l.title = QRect(x, y, column, titleMetrics.height());
    y += titleMetrics.height() + rowSpacing;
    l.subtitle = QRect(x, y, column, smallMetrics.height());
    y += smallMetrics.height();
    if (m_link) {
        y += linkBlockTopPadding;
        if (!l.messageLines.isEmpty()) {
            l.message = QRect(x, y, column, int(l.messageLines.size()) * smallMetrics.lineSpacing());
            y += l.message.height() + rowSpacing;
        }
        // The link takes the button's own size hint at the bottom of the text block.
        l.link = QRect(QPoint(x, y), linkSize);
    }
    return l;
}

QSize CopyHUDView::sizeHint() const
{
    return layout().size;
}

std::optional<QRect> CopyHUDView::linkFrame() const
{
    if (!m_link) return std::nullopt;
    return layout().link;
}

// Drives the referenced member from 0 to 1 with an ease-out curve and repaints on each step. A
// one-shot timer supplies the delay and deletes itself after starting the animation, and the
// animation deletes itself when it stops.
void CopyHUDView::animate(double& value, int delayMs, int durationMs)
{
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(durationMs);
    animation->setEasingCurve(TimingCurves::easeOut());
    connect(animation, &QVariantAnimation::valueChanged, this, [this, &value](const QVariant& v) {
        value = v.toDouble();
        update();
    });
    // The delay is a pause in front of the animation, owned by this view.
    QTimer* delay = new QTimer(this);
    delay->setSingleShot(true);
    connect(delay, &QTimer::timeout, animation, [animation, delay] {
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        delay->deleteLater();
    });
    delay->start(delayMs);
}

void CopyHUDView::land()
{
    // Runs once per view: later show events do not replay the picture.
    if (m_hasLandedStarted) return;
    m_hasLandedStarted = true;
    // Settled jumps both values to the end and repaints once.
    if (m_options.settled) {
        m_landed = m_stamped = 1;
        update();
        return;
    }
    // The card drops and straightens into the tray, then the check pops on.
    animate(m_landed, 60, 340);
    animate(m_stamped, 320, 260);
}

bool CopyHUDView::isLinkHovered() const
{
    return m_linkButton && m_linkButton->isHovered();
}

void CopyHUDView::setLinkHovered(bool hovered)
{
    if (m_linkButton) m_linkButton->setHovered(hovered);
}

void CopyHUDView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    land();
}

void CopyHUDView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Each resize moves the button and reports the link frame in view coordinates; the controller
    // maps that frame to the screen.
    const std::optional<QRect> link = linkFrame();
    if (m_linkButton && link) m_linkButton->setGeometry(*link);
    if (m_options.onLinkFrameChange) m_options.onLinkFrameChange(link);
}

void CopyHUDView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout l = layout();

    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // With a compositor, the dark translucent fill is tinted by the theme background. Without one,
    // the opaque chrome is used, since nothing would blend a translucent fill.
    if (m_options.compositing) {
        // No blur on X11: a dark fill stands in for the material under the tint.
        painter.fillPath(card, QColor::fromRgbF(0.11f, 0.11f, 0.12f, 0.92f));
        painter.fillPath(card, Theme::panelBackground());
    } else {
        painter.fillPath(card, ShelfPalette::opaqueChrome());
    }
    QPainterPath border;
    // The border is inset by half a pixel so the 1 px stroke lands on whole pixels, and the radius
    // shrinks by the same amount.
    border.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.strokePath(border, QPen(white(0.1), 1));

    paintPicture(painter, l.picture);
    paintWords(painter, l);
}

// Title and subtitle are single lines centred vertically in their rectangles. Each message line
// gets a strip one line-spacing high, drawn in the subtitle's secondary pen.
void CopyHUDView::paintWords(QPainter& painter, const Layout& l) const
{
    painter.setFont(l.titleFont);
    painter.setPen(Theme::primaryText());
    painter.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.titleText);
    painter.setFont(l.smallFont);
    painter.setPen(Theme::secondaryText());
    painter.drawText(l.subtitle, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.subtitleText);
    // The link draws itself, as a button.
    const int lineSpacing = QFontMetrics(l.smallFont).lineSpacing();
    for (qsizetype i = 0; i < l.messageLines.size(); ++i)
        painter.drawText(QRect(l.message.x(), l.message.y() + int(i) * lineSpacing, l.message.width(), lineSpacing),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.messageLines[i]);
}

void CopyHUDView::paintPicture(QPainter& painter, const QRect& frame) const
{
    const CopyConfirmation& confirmation = m_options.confirmation;
    // The picture is anchored just below the frame's bottom edge, at its horizontal centre.
    const QPointF bottomCentre(frame.center().x() + 0.5, frame.bottom() + 1);

    // The landing pad.
    if (confirmation.isPasted()) {
        // A 24 × 24 icon, centred, with its bottom 2 px above the frame's bottom. A null icon
        // draws nothing.
        const QRect icon(int(bottomCentre.x()) - 12, frame.bottom() + 1 - 2 - 24, 24, 24);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QIcon& appIcon = m_options.appIcon;
        if (!appIcon.isNull()) appIcon.paint(&painter, icon);
    } else {
        // "tray": an open box with a raised rim.
        const double w = 22, h = 12;
        // A 22 × 12 tray with its bottom 3 px above the anchor. The sides slope inward by 3 px at
        // the top, and the rim dips from 45 % to 72 % of the height across the middle.
        const QRectF tray(bottomCentre.x() - w / 2, bottomCentre.y() - 2 - h - 1, w, h);
        QPainterPath path;
        path.moveTo(tray.left() + 3, tray.top());
        path.lineTo(tray.left(), tray.top() + h * 0.45);
        path.lineTo(tray.left(), tray.bottom() - 2);
        path.quadTo(tray.left(), tray.bottom(), tray.left() + 2, tray.bottom());
        path.lineTo(tray.right() - 2, tray.bottom());
        path.quadTo(tray.right(), tray.bottom(), tray.right(), tray.bottom() - 2);
        path.lineTo(tray.right(), tray.top() + h * 0.45);
        path.lineTo(tray.right() - 3, tray.top());
        QPainterPath rim;
        rim.moveTo(tray.left(), tray.top() + h * 0.45);
        rim.lineTo(tray.left() + w * 0.3, tray.top() + h * 0.45);
        rim.quadTo(tray.left() + w * 0.3, tray.top() + h * 0.72, tray.center().x(), tray.top() + h * 0.72);
        rim.quadTo(tray.right() - w * 0.3, tray.top() + h * 0.72, tray.right() - w * 0.3, tray.top() + h * 0.45);
        rim.lineTo(tray.right(), tray.top() + h * 0.45);
        const QPen pen(white(0.8), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(path, pen);
        painter.strokePath(rim, pen);
    }

    // The miniature card: rises 26 points, turned by -10 degrees, and drops
    // to 9 points, upright.
    const double t = m_landed;
    painter.save();
    painter.setOpacity(t);
    painter.translate(bottomCentre.x(), bottomCentre.y() - (26 + (9 - 26) * t));
    painter.rotate(-10 * (1 - t));
    // The glyph's origin is its bottom centre, so the translation sets where its bottom sits.
    const QRectF glyph(-6.5, -16, 13, 16);
    QPainterPath shape;
    shape.addRoundedRect(glyph, 2.5, 2.5);
    // Two dark copies, offset 1 and 1.5 px downward, form its shadow.
    painter.fillPath(shape.translated(0, 1), black(0.25));
    painter.fillPath(shape.translated(0, 1.5), black(0.15));
    painter.save();
    // Clipping keeps the 5 px header band, coloured for the item, inside the rounded corners.
    painter.setClipPath(shape);
    painter.fillRect(glyph, QColor::fromRgbF(0.94f, 0.94f, 0.94f));
    painter.fillRect(QRectF(glyph.left(), glyph.top(), glyph.width(), 5), Theme::headerColor(confirmation.item()));
    painter.restore();
    QPainterPath edge;
    edge.addRoundedRect(glyph.adjusted(0.25, 0.25, -0.25, -0.25), 2.25, 2.25);
    painter.strokePath(edge, QPen(black(0.35), 0.5));
    painter.restore();

    // The stamp: a green check disc on a black ring, popping from 0.3 to full size.
    const double s = m_stamped;
    // Nothing is drawn before the stamp starts.
    if (s <= 0) return;
    const double diameter = 14;
    // The centre is 12 px right of the anchor, so the disc's bottom sits 2 px below the anchor.
    // The scale grows from 0.3 at s = 0 to 0.65 at s = 0.5 and 1 at s = 1.
    const QPointF centre(bottomCentre.x() + 12, bottomCentre.y() + 2 - diameter / 2);
    painter.save();
    painter.setOpacity(s);
    painter.translate(centre);
    painter.scale(0.3 + 0.7 * s, 0.3 + 0.7 * s);
    const double r = diameter / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(black(0.9));
    painter.drawEllipse(QPointF(0, 0), r, r);
    painter.setBrush(Theme::systemGreen());
    // The green disc is inset 1.5 px, which leaves the dark ring showing around it.
    painter.drawEllipse(QPointF(0, 0), r - 1.5, r - 1.5);
    QPainterPath check;
    check.moveTo(-2.6, 0.2);
    check.lineTo(-0.7, 2.1);
    check.lineTo(2.8, -1.8);
    painter.strokePath(check, QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}
