/*
 * Shows an image item's picture or, while there is none, a symbol above a status line. setImage
 * and setFailed store their state, refresh the accessible name and repaint. statusText picks the
 * wording and paintEvent picks the symbol; a loaded image takes precedence over the failed flag in
 * both.
 */
#include "UI/Shelf/Preview/PreviewImageHero.h"

#include "UI/Common/Fonts.h"
#include "UI/Common/Symbols.h"
#include "UI/Shelf/Style/Theme.h"

#include <QPainter>

namespace {

constexpr double symbolSize = 34;
constexpr double spacing = 8;

} // namespace

PreviewImageHero::PreviewImageHero(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("previewImage"));
    setAccessibleName(statusText());
}

void PreviewImageHero::setImage(const QImage& image)
{
    m_image = image;
    setAccessibleName(statusText());
    update();
}

void PreviewImageHero::setFailed(bool failed)
{
    m_failed = failed;
    setAccessibleName(statusText());
    update();
}

QString PreviewImageHero::statusText() const
{
    // A non-null image reads "Image" even when the failed flag is also set.
    if (!m_image.isNull()) return QStringLiteral("Image");
    return m_failed ? QStringLiteral("Image unavailable") : QStringLiteral("Loading…");
}

QRectF PreviewImageHero::imageRect() const
{
    const QRectF area = QRectF(rect()).adjusted(24, 18, -24, -12);
    // An empty rect when there is no image or the padded area has no room.
    if (m_image.isNull() || area.isEmpty()) return {};
    // Fitted at the image's logical size, scaled up or down to touch the area: a 400 × 300 image
    // in an 800 × 400 area becomes about 533 × 400.
    const QSizeF size = m_image.deviceIndependentSize().scaled(area.size(), Qt::KeepAspectRatio);
    return {area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(), size.height()};
}

void PreviewImageHero::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(imageRect(), m_image);
        return;
    }
    const QString symbol = m_failed ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("photo");
    const QFont font = Fonts::system(12, QFont::Normal, this);
    const double symbolHeight = Symbols::boxSize(symbol, symbolSize).height();
    const double textHeight = QFontMetricsF(font).height();
    // The symbol, gap and text are stacked and centred vertically as one block.
    const double top = (height() - symbolHeight - spacing - textHeight) / 2;
    const QColor color = Theme::secondaryText();
    Symbols::paint(painter, symbol, QPointF(width() / 2.0, top + symbolHeight / 2), symbolSize, QFont::Light, color);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, top + symbolHeight + spacing, width(), textHeight), Qt::AlignHCenter | Qt::AlignTop,
                     statusText());
}
