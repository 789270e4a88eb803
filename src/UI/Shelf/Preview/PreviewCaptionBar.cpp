/*
 * Paints the caption strip under a preview, with the app icon and name at the leading edge and the
 * date, a bullet and the metadata at the trailing edge. setItem stores the texts and icon and then
 * repaints. paintEvent lays out the trailing group first, from right to left, and gives the name
 * whatever room is left. The height is fixed once in the constructor: the tallest of the icon and
 * the two fonts' lines, plus the vertical padding.
 */
#include "UI/Shelf/Preview/PreviewCaptionBar.h"

#include "UI/Common/Fonts.h"
#include "UI/Shelf/Cards/CardFormat.h"
#include "UI/Shelf/Style/Theme.h"

#include <QDateTime>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace {

constexpr int spacing = 10;
constexpr int minimumGap = 12;

QFont nameFont(const QWidget* widget)
{
    return Fonts::system(12, QFont::Medium, widget);
}

QFont smallFont(const QWidget* widget)
{
    return Fonts::system(11, QFont::Normal, widget);
}

// Qt's long date is the full one, weekday included ("Thursday, 17 December
// 2026"); the caption's long date names no weekday ("17 December 2026").
QString longDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Matches the weekday token together with any run of separator characters on either side.
    static const QRegularExpression weekday(QStringLiteral("[,\\x{060C}\\s]*dddd[,\\x{060C}\\s]*"));
    const QRegularExpressionMatch match = weekday.match(format);
    if (!match.hasMatch()) return format;
    // When the weekday sat between other parts, one space replaces it so they do not run together;
    // at either end it goes outright. For example, "dddd, d MMMM yyyy" matches "dddd, " at
    // position 0 and becomes "d MMMM yyyy".
    const bool inside = match.capturedStart() > 0 && match.capturedEnd() < format.size();
    return format.replace(match.capturedStart(), match.capturedLength(), inside ? QStringLiteral(" ") : QString());
}

// A short time has no seconds; Qt's C locale gives them ("HH:mm:ss").
QString shortTimeFormat(const QLocale& locale)
{
    static const QRegularExpression seconds(QStringLiteral("[:.]ss"));
    // Removes ":ss" or ".ss" from the locale's short time format; a format without seconds passes
    // through unchanged.
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds);
}

} // namespace

PreviewCaptionBar::PreviewCaptionBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("previewCaption"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed here, once; it is not recomputed later.
    setFixedHeight(sizeHint().height());
}

QString PreviewCaptionBar::appName(const ClipboardItem& item)
{
    if (item.sourceAppName) return *item.sourceAppName;
    if (item.sourceAppBundleID) return *item.sourceAppBundleID;
    return QStringLiteral("Unknown app");
}

QString PreviewCaptionBar::dateText(double createdAt, const QLocale& locale)
{
    // createdAt is in seconds and may be fractional; it is rounded to whole milliseconds, so
    // 1.2345 becomes 1235 ms.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(createdAt * 1000)));
    return locale.toString(when.date(), longDateFormat(locale)) + QStringLiteral(", ") +
           locale.toString(when.time(), shortTimeFormat(locale));
}

void PreviewCaptionBar::setItem(const ClipboardItem& item, const QIcon& appIcon)
{
    m_icon = appIcon;
    m_name = appName(item);
    // Uses the default locale that dateText takes.
    m_date = dateText(item.createdAt);
    m_metadata = CardFormat::detailedMetadata(item);
    // The accessible name joins all three texts, so the whole caption is read as one.
    setAccessibleName(m_name + QStringLiteral(", ") + m_date + QStringLiteral(", ") + m_metadata);
    update();
}

QSize PreviewCaptionBar::sizeHint() const
{
    const double line =
        std::max({double(iconSide), QFontMetricsF(nameFont(this)).height(), QFontMetricsF(smallFont(this)).height()});
    // A width of 0 leaves the width to the layout, where the bar expands.
    return {0, int(std::ceil(line)) + 2 * verticalPadding};
}

void PreviewCaptionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Theme::black(0.42));
    // A faint one-pixel line along the top edge.
    painter.fillRect(QRectF(0, 0, width(), 1), Theme::white(0.08));

    const QRectF line =
        QRectF(rect()).adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const double middle = line.center().y();
    // The icon is centred on the line vertically, at a whole-pixel position.
    m_icon.paint(&painter, QRect(int(line.left()), int(std::round(middle - iconSide / 2.0)), iconSide, iconSide));

    // The trailing group first: what the name may not cover.
    const QFont small = smallFont(this);
    const QFontMetricsF smallMetrics(small);
    const QString bullet = QStringLiteral("•");
    const double dateWidth = smallMetrics.horizontalAdvance(m_date);
    const double bulletWidth = smallMetrics.horizontalAdvance(bullet);
    const QFont name = nameFont(this);
    const QFontMetricsF nameMetrics(name);
    const double nameLeft = line.left() + iconSide + spacing;
    const double nameWidth = nameMetrics.horizontalAdvance(m_name);
    // The metadata gets what remains after the name at full width, the minimum gap, the date, the
    // bullet and two spacings, so the metadata gives way before the name does. With a right edge
    // at 600, the name from 46 and 100 wide, a 120-wide date and a 6-wide bullet, the room is 600
    // - 158 - 120 - 6 - 20 = 296.
    const double trailingRoom =
        line.right() - (nameLeft + nameWidth + minimumGap) - dateWidth - bulletWidth - 2 * spacing;
    // A negative room is clamped to zero before eliding.
    const QString metadata = smallMetrics.elidedText(m_metadata, Qt::ElideMiddle, std::max(0.0, trailingRoom));
    const double metadataWidth = smallMetrics.horizontalAdvance(metadata);

    // Drawn right to left from the trailing edge: metadata, bullet, then date. Afterwards x is the
    // date's left edge.
    double x = line.right() - metadataWidth;
    painter.setFont(small);
    painter.setPen(Theme::secondaryText());
    painter.drawText(QRectF(x, line.top(), metadataWidth + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metadata);
    x -= spacing + bulletWidth;
    painter.setPen(Theme::white(0.3));
    painter.drawText(QRectF(x, line.top(), bulletWidth + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, bullet);
    x -= spacing + dateWidth;
    painter.setPen(Theme::secondaryText());
    painter.drawText(QRectF(x, line.top(), dateWidth + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, m_date);

    painter.setFont(name);
    painter.setPen(Theme::primaryText());
    // The name gets the space up to the date, less the minimum gap; the room is clamped at zero if
    // the date reaches past that point.
    const double nameRoom = std::max(0.0, x - minimumGap - nameLeft);
    painter.drawText(QRectF(nameLeft, line.top(), nameRoom, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(m_name, Qt::ElideRight, nameRoom));
}
