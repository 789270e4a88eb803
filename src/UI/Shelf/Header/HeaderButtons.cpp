/*
 * Paints round header buttons and decides their clicks. Each one fills a circle inside a square
 * box inset by a margin, scales it about its centre, and can add a ring and a symbol; clicks count
 * only inside the circle unless the whole box is asked for. The add-pinboard subclass drives the
 * fill, ring, scale and symbol colour from one CardTransitions progress. That progress follows
 * PanelPinboards' drop target, so a card dragged over the button lights it, and the button hands
 * both clicks and drops to PanelPinboards.
 */
#include "UI/Shelf/Header/HeaderButtons.h"

#include "UI/Common/Symbols.h"
#include "UI/Shelf/Cards/CardTransitions.h"
#include "UI/Shelf/Pinboards/PanelPinboards.h"
#include "UI/Shelf/Pinboards/PinboardDrop.h"
#include "UI/Shelf/Style/Theme.h"

#include <QDragEnterEvent>
#include <QPainter>

namespace {

// The add button's key among the drop highlights.
const QUuid addButtonKey;

} // namespace

HeaderCircleButton::HeaderCircleButton(QString symbol, double symbolSize, QFont::Weight symbolWeight, int box,
                                       QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol)), m_symbolSize(symbolSize), m_symbolWeight(symbolWeight),
      m_box(box), m_symbolColor(Theme::secondaryText())
{
    // The margin on each side leaves room for the scaled circle; a box of 24 makes a 28 by 28
    // widget.
    setFixedSize(box + 2 * margin, box + 2 * margin);
    setFocusPolicy(Qt::NoFocus);
}

void HeaderCircleButton::setSymbolColor(const QColor& color)
{
    if (color == m_symbolColor) return;
    m_symbolColor = color;
    update();
}

void HeaderCircleButton::setCircleColor(const QColor& color)
{
    if (color == m_circle) return;
    m_circle = color;
    update();
}

void HeaderCircleButton::setBoxHitArea(bool box)
{
    m_boxHitArea = box;
}

QSize HeaderCircleButton::sizeHint() const
{
    return {m_box + 2 * margin, m_box + 2 * margin};
}

void HeaderCircleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    // Scales about the circle's centre, so a growing circle stays centred and uses the margin
    // evenly on all sides.
    painter.translate(box.center());
    painter.scale(scale(), scale());
    painter.translate(-box.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_circle);
    painter.drawEllipse(box);
    if (const double ring = ringWidth(); ring > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::selection(), ring));
        // Inset by half the pen width so the ring's stroke stays inside the filled circle.
        painter.drawEllipse(box.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
    Symbols::paint(painter, m_symbol, box.center(), m_symbolSize, m_symbolWeight, m_symbolColor);
}

bool HeaderCircleButton::hitButton(const QPoint& position) const
{
    // Box mode tests the square without its margin.
    if (m_boxHitArea) return rect().adjusted(margin, margin, -margin, -margin).contains(position);
    const QPointF offset = QPointF(position) - QRectF(rect()).center();
    const double radius = m_box / 2.0;
    // Circle test around the widget's centre. With a box of 24 the radius is 12; in a 28 by 28
    // widget the point (20, 3) lies 6 and -11 from the centre, giving 157 against 144, so it
    // misses.
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

AddPinboardButton::AddPinboardButton(PanelPinboards& pinboards, QWidget* parent)
    : HeaderCircleButton(QStringLiteral("plus"), 11, QFont::Bold, box, parent), m_pinboards(pinboards)
{
    setObjectName(QStringLiteral("addPinboardButton"));
    setAccessibleName(QStringLiteral("New pinboard"));
    setAcceptDrops(true);
    // One transition keyed only by addButtonKey; its progress rises and falls over highlightMs as
    // that key becomes current or stops being current.
    m_highlight = new CardTransitions(highlightMs, this);
    connect(m_highlight, &CardTransitions::changed, this, &AddPinboardButton::updateLook);
    connect(&pinboards, &PanelPinboards::dropTargetChanged, this, [this] {
        const bool lit = m_pinboards.dropTarget() == PanelPinboards::DropTarget::newPinboard();
        // Lit only when the drop target is the new-pinboard one; a pinboard tab becoming the
        // target puts it out.
        m_highlight->setCurrent(lit ? std::optional<QUuid>(addButtonKey) : std::nullopt);
        setToolTip(lit ? QStringLiteral("Drop to start a new pinboard") : QStringLiteral("New Pinboard"));
    });
    connect(this, &QAbstractButton::clicked, this, [this] { m_pinboards.beginCreatingPinboard(); });
    setToolTip(QStringLiteral("New Pinboard"));
    updateLook();
}

double AddPinboardButton::dropProgress() const
{
    return m_highlight->progress(addButtonKey);
}

void AddPinboardButton::updateLook()
{
    const double drop = dropProgress();
    QColor accent = Theme::selection();
    accent.setAlphaF(0.32f);
    // At progress 0 the fill is white at 8 %, at 1 it is the accent at 32 % alpha, blended in
    // between.
    setCircleColor(Theme::blend(Theme::white(0.08), accent, drop));
    // The symbol switches to primary text as soon as the highlight starts, not gradually.
    setSymbolColor(drop > 0 ? Theme::primaryText() : Theme::secondaryText());
    // Needed even when both colours are unchanged, because the ring width and scale also follow
    // the progress and the setters repaint only on a change.
    update();
}

double AddPinboardButton::ringWidth() const
{
    // Progress 0.5 gives a ring 0.75 wide and, below, a scale of 1.06; full progress gives 1.5 and
    // 1.12.
    return 1.5 * dropProgress();
}

double AddPinboardButton::scale() const
{
    return 1 + 0.12 * dropProgress();
}

void AddPinboardButton::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags whose data PinboardDrop cannot take are refused at entry, so the button never lights
    // for them.
    if (!PinboardDrop::isAcceptable(event->mimeData())) {
        event->ignore();
        return;
    }
    m_pinboards.setDropTargetHovered(PanelPinboards::DropTarget::newPinboard(), true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void AddPinboardButton::dragLeaveEvent(QDragLeaveEvent*)
{
    // Clears this button's hover on the shared drop target; PanelPinboards decides what the target
    // becomes.
    m_pinboards.setDropTargetHovered(PanelPinboards::DropTarget::newPinboard(), false);
}

void AddPinboardButton::dropEvent(QDropEvent* event)
{
    // The drop is ignored when PanelPinboards cannot start a pinboard from the data.
    if (!m_pinboards.handleNewPinboardDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
