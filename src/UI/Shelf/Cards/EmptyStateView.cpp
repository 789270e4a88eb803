/*
 * Chooses and paints what the shelf shows when no card is visible. contentFor picks a symbol and
 * message from the search query and tab. setContent stores them, sets the accessible name and
 * repaints only when something changed. paintEvent stacks the symbol above the word-wrapped
 * message, centred in the widget inside 24 points of padding.
 */
#include "UI/Shelf/Cards/EmptyStateView.h"

#include "UI/Common/Fonts.h"
#include "UI/Common/Symbols.h"
#include "UI/Shelf/Style/Theme.h"

#include <QPainter>
#include <QTextOption>

namespace {

constexpr double symbolSize = 30;
constexpr int padding = 24;
constexpr int spacing = 10;

} // namespace

EmptyStateView::Content EmptyStateView::contentFor(const QString& searchQuery, const PanelTab& tab)
{
    const QString trimmed = searchQuery.trimmed();
    // A query of only whitespace counts as no query.
    if (!trimmed.isEmpty())
        return {QStringLiteral("magnifyingglass"), QStringLiteral("No results for “") + trimmed + u'”'};
    if (tab.isClipboard()) return {QStringLiteral("doc.on.clipboard"), QStringLiteral("Copy something to get started")};
    return {QStringLiteral("pin"), QStringLiteral("Drag or add items here")};
}

EmptyStateView::EmptyStateView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyState"));
}

void EmptyStateView::setContent(const Content& content)
{
    // Equal content skips the accessible-name update and the repaint.
    if (content == m_content) return;
    m_content = content;
    setAccessibleName(content.message);
    update();
}

void EmptyStateView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    // A widget smaller than twice the padding paints nothing.
    if (area.isEmpty()) return;

    const QFont font = Fonts::system(13, QFont::Normal, this);
    painter.setFont(font);
    QTextOption wrap(Qt::AlignHCenter);
    wrap.setWrapMode(QTextOption::WordWrap);
    // An effectively unbounded height lets the measure return the wrapped message's full height.
    const QRectF textBounds = painter.boundingRect(QRectF(0, 0, area.width(), 1e6), m_content.message, wrap);
    const double symbolHeight = Symbols::boxSize(m_content.symbol, symbolSize).height();
    const double height = symbolHeight + spacing + textBounds.height();
    // When the stack is taller than the area, it starts at the area's top and overflows downward
    // rather than above.
    const double top = area.top() + std::max(0.0, (area.height() - height) / 2);

    Symbols::paint(painter, m_content.symbol, QPointF(area.center().x(), top + symbolHeight / 2), symbolSize,
                   QFont::Light, QColor(255, 255, 255, 71));
    painter.setPen(Theme::secondaryText());
    painter.drawText(QRectF(area.left(), top + symbolHeight + spacing, area.width(), textBounds.height()),
                     m_content.message, wrap);
}
