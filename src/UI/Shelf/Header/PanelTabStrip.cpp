/*
 * A horizontal QListView of the header's tabs: PanelTabListModel supplies the rows,
 * PanelTabDelegate paints them as pills, and clicks select tabs in HistoryStore. The layout shifts
 * rows by half a gap and, while scrolling, by an end padding; updateGeometries sets the scroll
 * range from the same pill sizes. revealSelectedTab scrolls to the selected pinboard, animated
 * through m_reveal when asked. Presses, menus and drags all hit-test against the capsule shape,
 * and drag hovers and drops go to PanelPinboards, whose drop target drives m_dropHighlight's
 * progress for each pinboard.
 */
#include "UI/Shelf/Header/PanelTabStrip.h"

#include "Core/Store/HistoryStore.h"
#include "UI/Common/TimingCurves.h"
#include "UI/Shelf/Cards/CardTransitions.h"
#include "UI/Shelf/Header/PanelTabDelegate.h"
#include "UI/Shelf/Header/PanelTabListModel.h"
#include "UI/Shelf/Header/ShelfMenu.h"
#include "UI/Shelf/Panel/PanelController.h"
#include "UI/Shelf/Pinboards/PanelPinboards.h"
#include "UI/Shelf/Pinboards/PinboardDrop.h"
#include "UI/Shelf/Style/ShelfPalette.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

namespace {

// Each row is a pill plus tabSpacing, half of it on each side.
constexpr int halfGap = PanelTabStrip::tabSpacing / 2;

} // namespace

PanelTabStrip::PanelTabStrip(HistoryStore& store, PanelController& controller, PanelPinboards& pinboards,
                             QWidget* parent)
    : QListView(parent), m_store(store), m_controller(controller), m_pinboards(pinboards)
{
    setObjectName(QStringLiteral("panelTabs"));
    setAccessibleName(QStringLiteral("Tabs"));
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    // Drops only, handled here (no item moves): the view's own drag and drop stays off.
    setDragEnabled(false);
    setAcceptDrops(true);

    // The model is built here, after the base constructor has run, which is why updateGeometries
    // and resizeEvent check m_model.
    m_model = new PanelTabListModel(store, this);
    setModel(m_model);
    setItemDelegate(new PanelTabDelegate(*this));

    m_dropHighlight = new CardTransitions(dropHighlightMs, this);
    // Each progress step repaints the viewport so the delegate reads the new value.
    connect(m_dropHighlight, &CardTransitions::changed, viewport(), qOverload<>(&QWidget::update));
    connect(&pinboards, &PanelPinboards::dropTargetChanged, this, [this] {
        const std::optional<PanelPinboards::DropTarget>& target = m_pinboards.dropTarget();
        // The new-pinboard target has no pinboardID, so it lights no tab.
        m_dropHighlight->setCurrent(target ? target->pinboardID : std::nullopt);
    });

    m_reveal = new QVariantAnimation(this);
    m_reveal->setDuration(revealMs);
    m_reveal->setEasingCurve(TimingCurves::easeOut());
    connect(m_reveal, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { horizontalScrollBar()->setValue(value.toInt()); });

    // Clicks act on release over the same tab, like buttons.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        m_store.setSelectedTab(m_model->tabAt(index.row()));
        // Selecting a tab also hides the preview.
        m_controller.setPreviewShown(false);
    });
}

PanelTabStrip::~PanelTabStrip() = default;

QSize PanelTabStrip::pillSize(int row) const
{
    // The same measurement the delegate paints with, so hit tests and layout match the drawing.
    return PanelTabDelegate::pillSize(m_model->index(row).data(Qt::DisplayRole).toString(),
                                      m_model->pinboardAt(row) != nullptr);
}

int PanelTabStrip::contentWidth() const
{
    int width = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        width += pillSize(row).width();
    // Example: pills of 80, 60 and 70 give 210 plus two gaps.
    return width + tabSpacing * std::max(0, m_model->rowCount() - 1);
}

QRect PanelTabStrip::pillRect(int row) const
{
    const QRect item = visualRect(m_model->index(row));
    const QSize size = pillSize(row);
    // Half a gap to the right of the row's left edge, centred vertically.
    return {item.x() + halfGap, item.y() + (item.height() - size.height()) / 2, size.width(), size.height()};
}

std::optional<QRect> PanelTabStrip::globalPillRect(const PanelTab& tab) const
{
    const int row = m_model->rowOf(tab);
    if (row < 0 || !isVisible()) return std::nullopt;
    // Lays out pending changes so that visualRect is current; the const_cast is needed because
    // this is a const query.
    const_cast<PanelTabStrip*>(this)->executeDelayedItemsLayout();
    const QRect pill = pillRect(row);
    // A tab cut by the strip's ends counts as scrolled away.
    if (!viewport()->rect().contains(pill)) return std::nullopt;
    // Mapped from viewport coordinates, which is where the pill rect lives.
    return QRect(viewport()->mapToGlobal(pill.topLeft()), pill.size());
}

void PanelTabStrip::setScrolling(bool scrolling)
{
    if (scrolling == m_scrolling) return;
    m_scrolling = scrolling;
    // Leaving scroll mode returns to the start before the range is recomputed without padding.
    if (!scrolling) horizontalScrollBar()->setValue(0);
    updateGeometries();
    viewport()->update();
    // Entering scroll mode jumps to the selected tab at once.
    if (scrolling) revealSelectedTab(false);
}

void PanelTabStrip::refresh()
{
    m_model->reload();
    const PanelTab& selected = m_store.selectedTab();
    // Reveals only when the selection has moved since the last reveal, so refreshes for other
    // changes leave the user's scroll position alone. The scroll is animated only when the strip
    // is visible.
    if (selected != m_revealedTab) {
        m_revealedTab = selected;
        revealSelectedTab(isVisible());
    }
    viewport()->update();
}

bool PanelTabStrip::isSelected(int row) const
{
    return m_model->tabAt(row) == m_store.selectedTab();
}

double PanelTabStrip::dropProgress(int row) const
{
    const Pinboard* pinboard = m_model->pinboardAt(row);
    return pinboard ? m_dropHighlight->progress(pinboard->id) : 0;
}

void PanelTabStrip::revealSelectedTab(bool animated)
{
    const PanelTab& tab = m_store.selectedTab();
    m_reveal->stop();
    // Any running animation is stopped first so it cannot pull the bar back. The Clipboard tab,
    // which comes first, is never scrolled to, and nothing is scrolled outside scroll mode.
    if (tab.isClipboard() || !m_scrolling) return;
    const int row = m_model->rowOf(tab);
    if (row < 0) return;
    executeDelayedItemsLayout();
    QScrollBar* bar = horizontalScrollBar();
    const QRect pill = pillRect(row);
    // Puts the pill's right edge plus the end padding at the viewport's right edge; right() is
    // inclusive, hence the + 1. Example: with the bar at 0, a pill whose right edge is 399, a
    // viewport 300 wide and padding p, the target is 100 + p, clamped to the range. A pill further
    // left scrolls back until it sits there, down to 0.
    const int target = std::clamp(bar->value() + pill.right() + 1 + scrollingEndPadding - viewport()->width(),
                                  bar->minimum(), bar->maximum());
    if (!animated) {
        bar->setValue(target);
        return;
    }
    m_reveal->setStartValue(bar->value());
    m_reveal->setEndValue(target);
    m_reveal->start();
}

int PanelTabStrip::rowAt(const QPoint& point) const
{
    const int row = indexAt(point).row();
    if (row < 0) return -1;
    // The capsule, not its bounding box: the rounded ends' corners are outside.
    const QRectF pill(pillRect(row));
    QPainterPath capsule;
    capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // Tests the pixel's centre, since the pill was painted with antialiasing.
    return capsule.contains(QPointF(point) + QPointF(0.5, 0.5)) ? row : -1;
}

std::optional<QUuid> PanelTabStrip::pinboardAt(const QPoint& point) const
{
    // rowAt's -1 fails pinboardAt's bounds check and gives null, as does the Clipboard row.
    const Pinboard* pinboard = m_model->pinboardAt(rowAt(point));
    return pinboard ? std::optional<QUuid>(pinboard->id) : std::nullopt;
}

void PanelTabStrip::mousePressEvent(QMouseEvent* event)
{
    // Only a press on a pill counts; no selection model, no rubber band.
    if (rowAt(event->position().toPoint()) < 0) return;
    // Passing the press on lets QListView record the pressed index, so a release over the same
    // pill emits clicked.
    QListView::mousePressEvent(event);
}

// Moves do nothing, so QListView never starts a drag or a rubber band from a press.
void PanelTabStrip::mouseMoveEvent(QMouseEvent*) {}

void PanelTabStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click selects again, nothing more.
    mousePressEvent(event);
}

QMenu* PanelTabStrip::makePinboardMenu(const Pinboard& pinboard)
{
    auto* menu = new ShelfMenu(this);
    menu->setObjectName(QStringLiteral("pinboardTabMenu"));
    ShelfPalette::adopt(menu);
    // The pinboard is captured by value, so the actions still work if the model reloads while the
    // menu is open.
    menu->addAction(QStringLiteral("Rename…"), this, [this, pinboard] { m_pinboards.beginRenaming(pinboard); });
    menu->addSeparator();
    QAction* remove = menu->addAction(QStringLiteral("Delete Pinboard…"), this,
                                      [this, pinboard] { m_pinboards.requestDeletion(pinboard); });
    ShelfMenu::markDestructive(remove);
    return menu;
}

void PanelTabStrip::contextMenuEvent(QContextMenuEvent* event)
{
    const Pinboard* found = m_model->pinboardAt(rowAt(event->pos()));
    if (!found) return;
    // The menu is parented to the strip but deleted as soon as exec returns.
    const std::unique_ptr<QMenu> menu(makePinboardMenu(*found));
    menu->exec(event->globalPos());
}

void PanelTabStrip::wheelEvent(QWheelEvent* event)
{
    // Outside scroll mode the wheel does nothing here.
    if (!m_scrolling) return;
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Pixel deltas, as trackpads give, are used when present; otherwise the wheel's angle delta.
    const QPoint delta = pixels.isNull() ? angle : pixels;
    m_reveal->stop();
    // The larger axis wins, so a vertical wheel scrolls sideways: one notch down, -120, moves the
    // strip 120 to the right.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                    (std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y()));
    event->accept();
}

void PanelTabStrip::dragEnterEvent(QDragEnterEvent* event)
{
    if (!PinboardDrop::isAcceptable(event->mimeData())) {
        event->ignore();
        return;
    }
    // The enter is taken wherever it comes in (an ignored enter would stop
    // the moves that reach the tabs); the moves say where a drop may land.
    hoverDrop(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool PanelTabStrip::hoverDrop(const QPoint& point)
{
    const std::optional<QUuid> pinboard = pinboardAt(point);
    // Over a pinboard pill, that pinboard's target is hovered. Anywhere else, including the
    // Clipboard pill and the gaps, any tab highlight goes out.
    if (pinboard) {
        m_pinboards.setDropTargetHovered(PanelPinboards::DropTarget::pinboard(*pinboard), true);
        return true;
    }
    putOutTabHighlight();
    return false;
}

void PanelTabStrip::dragMoveEvent(QDragMoveEvent* event)
{
    if (hoverDrop(event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        // Moves over the Clipboard tab or the gaps are ignored, so a drop is refused there.
        event->ignore();
    }
}

void PanelTabStrip::dragLeaveEvent(QDragLeaveEvent*)
{
    putOutTabHighlight();
}

void PanelTabStrip::putOutTabHighlight()
{
    const std::optional<PanelPinboards::DropTarget>& current = m_pinboards.dropTarget();
    // Only a pinboard target is cleared, so the add button's new-pinboard highlight is left alone.
    if (current && current->pinboardID) m_pinboards.setDropTargetHovered(*current, false);
}

void PanelTabStrip::dropEvent(QDropEvent* event)
{
    const std::optional<QUuid> pinboard = pinboardAt(event->position().toPoint());
    // Drops that miss a pinboard pill, or whose data handleDrop refuses, are ignored and the
    // highlight put out.
    if (!pinboard || !m_pinboards.handleDrop(event->mimeData(), *pinboard)) {
        putOutTabHighlight();
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

int PanelTabStrip::horizontalOffset() const
{
    // Rows carry half the gap on each side; the first pill starts at the
    // end padding (none when the strip does not scroll).
    const int padding = m_scrolling ? scrollingEndPadding : 0;
    // Example: scrolled to 0 with padding p, the offset is halfGap - p, so the first row starts at
    // p - halfGap and its pill at p. When the strip is not scrolling, the row starts at -halfGap
    // and the pill at 0.
    return QListView::horizontalOffset() - (padding - halfGap);
}

void PanelTabStrip::updateGeometries()
{
    QListView::updateGeometries();
    if (!m_model) return; // still being built
    const int padding = m_scrolling ? scrollingEndPadding : 0;
    QScrollBar* bar = horizontalScrollBar();
    // The range covers the content plus both paddings: content 400 wide in a viewport 300 wide
    // gives 100 + 2p, and content that fits gives 0.
    bar->setRange(0, std::max(0, contentWidth() + 2 * padding - viewport()->width()));
    // A page is one viewport wide.
    bar->setPageStep(viewport()->width());
}

void PanelTabStrip::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    if (!m_model) return;
    // Rows are as tall as the strip, so the pills stay centred.
    scheduleDelayedItemsLayout();
}

void PanelTabStrip::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    // Records the tab revealed now, so the next refresh does not reveal it again with an
    // animation.
    m_revealedTab = m_store.selectedTab();
    revealSelectedTab(false);
}
