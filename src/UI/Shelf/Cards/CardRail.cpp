/*
 * A horizontal, non-wrapping QListView that shows the history store's items as cards through
 * CardRailModel and CardDelegate. It turns pointer input into selection, pasting, deleting,
 * dragging and context menus. Selection and hover are tracked by item id in two CardTransitions,
 * whose progress values feed each card's state. A QVariantAnimation eases the scroll bar toward
 * the selected card. reloadItems only records in m_needsScroll whether a scroll is due, and the
 * next refreshSelection performs it. Padding at both ends comes from shifting horizontalOffset and
 * widening the scroll range in updateGeometries.
 */
#include "UI/Shelf/Cards/CardRail.h"

#include "Core/Store/HistoryStore.h"
#include "UI/Common/TimingCurves.h"
#include "UI/Shelf/Cards/CardAppIconCache.h"
#include "UI/Shelf/Cards/CardContextMenu.h"
#include "UI/Shelf/Cards/CardDelegate.h"
#include "UI/Shelf/Cards/CardFileIconCache.h"
#include "UI/Shelf/Cards/CardRailModel.h"
#include "UI/Shelf/Cards/CardTransitions.h"
#include "UI/Shelf/Cards/ThumbnailLoader.h"
#include "UI/Shelf/Panel/PanelController.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>

namespace {

// QListView puts its spacing on both sides of every row: half the gap
// between two cards. The rest of the padding at the two ends is an offset of
// the content and a longer scroll range.
constexpr int rowSpacing = CardRail::cardGap / 2;
// Each row is exactly one card wide; the spacing adds half a gap on either side of it.
constexpr int rowWidth = CardView::cardSize.width();
// The spacing already gives each end half a gap, so only the rest of endPadding is added as an
// offset.
constexpr int endInset = CardRail::endPadding - rowSpacing;

} // namespace

CardRail::CardRail(HistoryStore& store, PanelController& controller, QWidget* parent)
    : QListView(parent), m_store(store), m_controller(controller),
      m_appIcons(std::make_unique<CardAppIconCache>(controller.workspace())),
      m_fileIcons(std::make_unique<CardFileIconCache>())
{
    setObjectName(QStringLiteral("cardRail"));
    setAccessibleName(QStringLiteral("Clipboard items"));
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setUniformItemSizes(true);
    setSpacing(rowSpacing);
    // NoSelection leaves selection entirely to the store's selected id, which cardState reads.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    // Per-pixel scrolling lets the animation and wheel deltas move the content by single pixels.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // The shelf's keys are handled for the whole panel; the rail never takes the focus.
    setFocusPolicy(Qt::NoFocus);
    // Mouse tracking delivers move events without a button held, which the hover fades need.
    setMouseTracking(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);

    // The model is parented to the rail, which owns it.
    m_model = new CardRailModel(store, this);
    setModel(m_model);
    setItemDelegate(new CardDelegate(*this));

    m_hover = new CardTransitions(hoverMs, this);
    m_selection = new CardTransitions(selectionMs, this);
    // Every tick of either fade repaints the whole viewport.
    connect(m_hover, &CardTransitions::changed, viewport(), qOverload<>(&QWidget::update));
    connect(m_selection, &CardTransitions::changed, viewport(), qOverload<>(&QWidget::update));

    // Thumbnails arrive from the loader's threads; only the cards in sight ask.
    m_thumbnails = new ThumbnailLoader(store.imagesDirectory(), this);
    // A ready thumbnail repaints the viewport, and cardState then picks the thumbnail up from the
    // loader.
    connect(m_thumbnails, &ThumbnailLoader::thumbnailReady, viewport(), qOverload<>(&QWidget::update));

    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(scrollMs);
    m_scroll->setEasingCurve(TimingCurves::easeOut());
    // The animation writes the scroll bar's value directly, so stopping it leaves the bar wherever
    // the last tick put it.
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { horizontalScrollBar()->setValue(value.toInt()); });
}

CardRail::~CardRail() = default;

const ClipboardItem* CardRail::itemAt(int row) const
{
    return m_model->itemAt(row);
}

CardView::State CardRail::cardState(int row, const ClipboardItem& item) const
{
    CardView::State state;
    state.index = row;
    // Selection and hover are matched by item id, not by row, so a reload that moves a card keeps
    // its state and fade.
    state.isSelected = m_store.selectedItemID() == item.id;
    state.isHovering = m_hover->current() == item.id;
    state.selectionProgress = m_selection->progress(item.id);
    state.hoverProgress = m_hover->progress(item.id);
    state.appIcons = m_appIcons.get();
    state.fileIcons = m_fileIcons.get();
    state.thumbnail = m_thumbnails->thumbnail(item);
    return state;
}

QSize CardRail::itemSize() const
{
    // The height never drops below a card's, even when the rail is shorter than a card.
    return {rowWidth, std::max(m_rowHeight, CardView::cardSize.height())};
}

QRectF CardRail::cardRect(const QRect& itemRect)
{
    const QSizeF card(CardView::cardSize);
    const QPointF center = QRectF(itemRect).center();
    // Centres the card in the row; for example, a 200×300 row at the origin with a 180×240 card
    // puts the card at (10, 30).
    return {center.x() - card.width() / 2, center.y() - card.height() / 2, card.width(), card.height()};
}

int CardRail::cardAt(const QPoint& point) const
{
    const int row = indexAt(point).row();
    // A point in the spacing between rows, or outside the card's shape, gives -1, so the gaps
    // never act as cards.
    if (row < 0 || !CardView::contains(cardRect(visualRect(m_model->index(row))), point)) return -1;
    return row;
}

const std::optional<QUuid>& CardRail::hoveredItemID() const
{
    return m_hover->current();
}

void CardRail::reloadItems()
{
    // A scroll under way was aimed at a card's old place.
    const bool wasScrolling = m_scroll->state() == QAbstractAnimation::Running;
    m_scroll->stop();
    m_model->reload();
    // Loads for cards that are gone are not waited for.
    m_thumbnails->dropPendingRequests();
    // A new list that leaves the selected card in sight leaves the rail
    // still: typing into the search moves nothing it does not have to. (Off
    // screen there is no sight; coming on screen scrolls anyway.)
    m_needsScroll = wasScrolling || !isVisible() || !isCardInSight(m_scrolledTo);
    // The pointer may now lie over another card.
    updateHover(viewport()->mapFromGlobal(QCursor::pos()));
}

void CardRail::refreshSelection()
{
    const std::optional<QUuid>& selected = m_store.selectedItemID();
    m_selection->setCurrent(selected);
    // A scroll happens when the selected id differs from the one last scrolled to, or when a
    // reload or a show asked for one; m_scrolledTo also records an empty selection.
    if (m_needsScroll || selected != m_scrolledTo) {
        m_needsScroll = false;
        m_scrolledTo = selected;
        scrollToSelection(selected);
    }
    viewport()->update();
}

bool CardRail::isCardInSight(const std::optional<QUuid>& id)
{
    const int row = id ? m_model->rowOf(*id) : -1;
    if (row < 0) return false;
    // Pending layout is run first so that visualRect reflects the new list.
    executeDelayedItemsLayout();
    const QRectF card = cardRect(visualRect(m_model->index(row)));
    // A card counts as in sight only when both of its edges lie within the viewport.
    return card.left() >= 0 && card.right() <= viewport()->width();
}

void CardRail::scrollToSelection(const std::optional<QUuid>& id)
{
    if (!id) return;
    const int row = m_model->rowOf(*id);
    if (row < 0) return;
    // Lay out now, so the row's place and the scroll range are known.
    executeDelayedItemsLayout();
    QScrollBar* bar = horizontalScrollBar();
    const QRect rect = visualRect(m_model->index(row));
    const int target =
        std::clamp(bar->value() + rect.center().x() - viewport()->width() / 2, bar->minimum(), bar->maximum());
    m_scroll->stop();
    // A card already centred needs no scroll; the earlier stop still ends any scroll that was
    // running.
    if (target == bar->value()) return;
    // Before the panel has settled, or while the rail is hidden, the bar jumps straight to the
    // target without animating.
    if (!m_controller.isSettled() || !isVisible()) {
        bar->setValue(target);
        return;
    }
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(target);
    m_scroll->start();
}

void CardRail::updateHover(const QPoint& point)
{
    // A point outside the viewport clears the hover.
    const int row = viewport()->rect().contains(point) ? cardAt(point) : -1;
    const ClipboardItem* item = row >= 0 ? itemAt(row) : nullptr;
    m_hover->setCurrent(item ? std::optional<QUuid>(item->id) : std::nullopt);
}

bool CardRail::isOnDeleteButton(int row, const QPoint& point) const
{
    const ClipboardItem* item = itemAt(row);
    // The delete button is hit-tested only on the hovered card.
    if (!item || m_hover->current() != item->id) return false;
    const QRectF card = cardRect(visualRect(m_model->index(row)));
    // The button's rect depends on the selection's progress for this card, so it follows the card
    // as it lifts.
    return CardView::deleteButtonRect(card, m_selection->progress(item->id)).contains(point);
}

void CardRail::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // A drag starts once the pointer moves the system drag distance from the press. Clearing
    // m_pressedCard means a single press starts at most one drag.
    if (m_pressedCard && (event->buttons() & Qt::LeftButton) &&
        (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        startCardDrag(*std::exchange(m_pressedCard, std::nullopt));
        return;
    }
    updateHover(point);
}

void CardRail::mousePressEvent(QMouseEvent* event)
{
    // Only the left button selects; a secondary click reaches contextMenuEvent instead.
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    updateHover(point);
    const int row = cardAt(point);
    const ClipboardItem* item = itemAt(row);
    if (!item) return;
    if (isOnDeleteButton(row, point)) {
        // Like a button: it acts when released over it.
        m_pressedDelete = item->id;
        return;
    }
    m_pressedCard = item->id;
    m_pressPoint = point;
    // Selection happens on the press itself, before any release or drag.
    m_store.setSelectedItemID(item->id);
}

void CardRail::mouseReleaseEvent(QMouseEvent* event)
{
    // Every release ends a pending drag. The delete acts only when the same card's button is still
    // under the pointer.
    m_pressedCard.reset();
    const std::optional<QUuid> pressed = std::exchange(m_pressedDelete, std::nullopt);
    if (!pressed || event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    const int row = cardAt(point);
    const ClipboardItem* item = itemAt(row);
    if (item && item->id == *pressed && isOnDeleteButton(row, point)) m_store.deleteItems({*pressed});
}

void CardRail::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    const int row = cardAt(point);
    const ClipboardItem* item = itemAt(row);
    // A double click on the delete button does not paste.
    if (!item || isOnDeleteButton(row, point)) return;
    // The first click of the pair has selected it.
    m_controller.paste(*item);
}

void CardRail::contextMenuEvent(QContextMenuEvent* event)
{
    const ClipboardItem* item = itemAt(cardAt(event->pos()));
    if (!item) return;
    QMenu* menu = CardContextMenu::make(*item, m_controller, this);
    // The menu deletes itself once it closes, and popup returns without waiting for it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void CardRail::leaveEvent(QEvent* event)
{
    QListView::leaveEvent(event);
    // Leaving the rail clears the hover, so no card stays highlighted.
    m_hover->setCurrent(std::nullopt);
}

void CardRail::wheelEvent(QWheelEvent* event)
{
    // The rail scrolls sideways whichever way the wheel turns.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    int delta = 0;
    // Pixel deltas are preferred when present, and the larger axis wins, so a vertical wheel turn
    // scrolls the rail sideways.
    if (!pixels.isNull())
        delta = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    else
        delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y(); // 120 points a notch
    m_scroll->stop();
    // The delta is subtracted, so a positive delta moves toward the start of the rail.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta);
    // The cards have moved under a still pointer, so the hover is worked out again.
    updateHover(event->position().toPoint());
    event->accept();
}

int CardRail::horizontalOffset() const
{
    // Subtracting endInset draws the content endInset pixels in from the left when the bar is at
    // 0.
    return QListView::horizontalOffset() - endInset;
}

void CardRail::updateGeometries()
{
    QListView::updateGeometries();
    QScrollBar* bar = horizontalScrollBar();
    // The range grows by endInset at each end. Content 2000 wide with an inset of 10 and an
    // 800-wide viewport gives a maximum of 1220; the range is 0 when everything fits.
    bar->setRange(0, std::max(0, contentsSize().width() + 2 * endInset - viewport()->width()));
    // One page step is a full viewport width.
    bar->setPageStep(viewport()->width());
}

void CardRail::resizeEvent(QResizeEvent* event)
{
    // Each row spans the viewport's height minus the spacing above and below it.
    const int height = viewport()->height() - 2 * rowSpacing;
    if (height != m_rowHeight) {
        m_rowHeight = height;
        // The rows follow the rail's height, so the cards stay centred.
        scheduleDelayedItemsLayout();
    }
    QListView::resizeEvent(event);
}

void CardRail::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    // Thumbnails are requested at the device pixel ratio of the screen the rail is shown on.
    m_thumbnails->setDevicePixelRatio(devicePixelRatioF());
    // Coming on screen, the rail shows the selected card.
    m_needsScroll = true;
    // The selection fade is completed rather than animated on show. refreshSelection then scrolls,
    // since m_needsScroll is set.
    m_selection->finish();
    refreshSelection();
}

bool CardRail::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = cardAt(help->pos());
        const ClipboardItem* item = itemAt(row);
        // Tips are shown only for the hovered card, the one whose buttons can be hit.
        if (item && m_hover->current() == item->id) {
            const QRectF card = cardRect(visualRect(m_model->index(row)));
            const double lift = m_selection->progress(item->id);
            QString tip;
            if (CardView::deleteButtonRect(card, lift).contains(help->pos()))
                tip = CardView::deleteButtonToolTip();
            else if (CardView::appBadgeRect(card, lift).contains(help->pos()))
                tip = CardView::appBadgeToolTip(*item);
            if (!tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), tip, viewport());
                // Returning true consumes the event, so QListView's own tool-tip handling never
                // runs.
                return true;
            }
        }
        // Anywhere else, any open tip is hidden and the event is consumed without showing a tip.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QListView::viewportEvent(event);
}
