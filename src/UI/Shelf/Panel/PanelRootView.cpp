/*
 * Builds and drives the shelf's view: a column of header, separator, a search area whose height
 * slides, and a stack holding either the card rail or the empty state, with a preview layer laid
 * over it all. Store and controller signals do not redraw at once but coalesce into one queued
 * refresh, which reloads the rail only when the list itself changed, then updates selection,
 * search visibility, header and preview. One animated value sets both the search area's height and
 * the header toggle's light. Painting and the window mask follow the compositing flag.
 */
#include "UI/Shelf/Panel/PanelRootView.h"

#include "Core/AppNotifications.h"
#include "Core/Store/HistoryStore.h"
#include "UI/Common/ContinuousCorners.h"
#include "UI/Common/TimingCurves.h"
#include "UI/Shelf/Cards/CardRail.h"
#include "UI/Shelf/Cards/EmptyStateView.h"
#include "UI/Shelf/Header/SearchRow.h"
#include "UI/Shelf/Header/ShelfHeader.h"
#include "UI/Shelf/Panel/PanelController.h"
#include "UI/Shelf/Pinboards/PanelPinboards.h"
#include "UI/Shelf/Preview/PreviewLayer.h"
#include "UI/Shelf/Style/ShelfPalette.h"
#include "UI/Shelf/Style/Theme.h"

#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// A 1-point line of white at 7 % across the column.
class Separator : public QWidget {
  public:
    explicit Separator(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(PanelRootView::separatorHeight);
        // A thin line must not swallow presses meant for the widgets under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 255, 255, 18)); }
};

} // namespace

PanelRootView::PanelRootView(HistoryStore& store, PanelController& controller, QWidget* parent)
    : QWidget(parent), m_store(store), m_controller(controller)
{
    setObjectName(QStringLiteral("PanelRootView"));
    // The shelf is dark only, whatever the desktop's colours.
    setPalette(ShelfPalette::panel(palette()));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Made before the header, which takes the pinboards by reference.
    m_pinboards = new PanelPinboards(store, controller, this, this);
    m_header = new ShelfHeader(store, controller, *m_pinboards, *this, this);
    m_header->setFixedHeight(headerHeight);
    // The pinboard editor places itself by asking the header where an anchor lies on screen.
    m_pinboards->editor().setAnchorLocator(
        [this](const PinboardEditorAnchor& anchor) { return m_header->locate(anchor); });
    column->addWidget(m_header);
    column->addWidget(new Separator(this));

    // The search row and its separator, in an area whose height slides.
    m_searchArea = new QWidget(this);
    // Starts collapsed and hidden; only the search animation changes its height afterwards.
    m_searchArea->setFixedHeight(0);
    m_searchArea->hide();
    m_searchRow = new SearchRow(store, m_searchArea);
    // Row and separator are placed by hand, not by a layout, so the width here is provisional;
    // resizeEvent widens each direct child to the view's width.
    m_searchRow->setGeometry(0, 0, width(), searchRowHeight);
    auto* searchSeparator = new Separator(m_searchArea);
    searchSeparator->setGeometry(0, searchRowHeight, width(), separatorHeight);
    column->addWidget(m_searchArea);

    auto* contentArea = new QWidget(this);
    contentArea->setObjectName(QStringLiteral("contentArea"));
    m_content = new QStackedLayout(contentArea);
    m_rail = new CardRail(store, controller, contentArea);
    m_emptyState = new EmptyStateView(contentArea);
    m_content->addWidget(m_rail);
    m_content->addWidget(m_emptyState);
    // Stretch 1: the content takes all the height the header, separators and search area leave.
    column->addWidget(contentArea, 1);

    // Over the whole column, header included; out of the layout.
    m_previewLayer = new PreviewLayer(controller,
                                      {m_rail->appIcons(), m_rail->fileIcons(),
                                       [&store](const ClipboardItem& item) { return store.completeItem(item); },
                                       [&controller](const QUrl& url) { return controller.workspace().openURL(url); },
                                       store.imagesDirectory()},
                                      this);

    m_searchTransition = new QVariantAnimation(this);
    m_searchTransition->setDuration(transitionMs);
    m_searchTransition->setEasingCurve(TimingCurves::easeOut());
    // The search toggle lights up and goes dark with the row.
    connect(m_searchTransition, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_searchArea->setFixedHeight(qRound(value.toDouble()));
        // Fraction of the open height: 0 when collapsed, 1 when fully open, so halfway through the
        // slide the toggle is half lit.
        m_header->setSearchHighlight(value.toDouble() / (searchRowHeight + separatorHeight));
    });
    connect(m_searchTransition, &QVariantAnimation::finished, this, [this] {
        // Hidden only once collapsing ends, and not when the search was reopened mid-slide.
        if (!m_searchShown) m_searchArea->hide();
    });

    connect(m_searchRow, &SearchRow::clearRequested, this, [this] {
        // Clearing the query keeps the row open only while search is revealed; the field takes the
        // focus either way.
        m_store.setSearchQuery(QString());
        setSearchFocused(true);
    });

    // Published values announce themselves before they are stored: the
    // views read the store on a later turn, when everything is settled.
    connect(&store, &HistoryStore::objectWillChange, this, &PanelRootView::scheduleRefresh);
    // Only these signals set the flag, so other changes refresh without reloading the rail's
    // cards.
    auto listChanged = [this] {
        m_listChanged = true;
        scheduleRefresh();
    };
    connect(&store, &HistoryStore::itemsChanged, this, listChanged);
    connect(&store, &HistoryStore::pinboardsChanged, this, listChanged);
    connect(&store, &HistoryStore::selectedTabChanged, this, listChanged);
    connect(&store, &HistoryStore::searchQueryChanged, this, listChanged);
    connect(&controller, &PanelController::isSearchRevealedChanged, this, &PanelRootView::scheduleRefresh);
    connect(&controller, &PanelController::isPreviewShownChanged, this, &PanelRootView::scheduleRefresh);

    AppNotifications& notifications = AppNotifications::shared();
    connect(&notifications, &AppNotifications::kestrovaFocusSearch, this, &PanelRootView::focusSearch);
    connect(&notifications, &AppNotifications::kestrovaPanelWillHide, this, &PanelRootView::resetTransientState);

    // Built synchronously once, so the view has content before any signal arrives.
    refresh();
}

PanelRootView::~PanelRootView() = default;

bool PanelRootView::isSearchVisible() const
{
    // A non-empty query keeps the row open even after the revealed flag is cleared.
    return m_controller.isSearchRevealed() || !m_store.searchQuery().isEmpty();
}

std::optional<ClipboardItem> PanelRootView::selectedItem() const
{
    const std::optional<QUuid>& id = m_store.selectedItemID();
    if (!id) return std::nullopt;
    const VisibleItems& visible = m_store.visibleItems();
    // A selection that the current tab or search filters out counts as none.
    if (const qsizetype row = visible.indexOf(*id); row >= 0) return visible.at(row);
    return std::nullopt;
}

bool PanelRootView::searchFocused() const
{
    return m_searchRow->field()->hasFocus();
}

void PanelRootView::setSearchFocused(bool focused)
{
    QLineEdit* field = m_searchRow->field();
    if (focused) {
        field->setFocus(Qt::OtherFocusReason);
    } else if (field->hasFocus() || window()->focusWidget() == field) {
        // The focus goes back to the panel, where the shelf's keys work.
        field->clearFocus();
        setFocus(Qt::OtherFocusReason);
    }
}

void PanelRootView::focusSearch()
{
    m_controller.setSearchRevealed(true);
    // The row must be on screen before its field can take the focus.
    refresh();
    setSearchFocused(true);
}

void PanelRootView::resetTransientState()
{
    // Runs as the panel is about to hide, so the next show starts with pinboards closed and search
    // hidden.
    m_pinboards->reset();
    setSearchFocused(false);
    m_controller.setSearchRevealed(false);
}

void PanelRootView::setCompositing(bool compositing)
{
    // An unchanged flag skips the mask and repaint work.
    if (m_compositing == compositing) return;
    m_compositing = compositing;
    m_pinboards->editor().setCompositing(compositing);
    updateMask();
    update();
}

QPainterPath PanelRootView::outline() const
{
    return ContinuousCorners::roundedRect(QRectF(rect()), outlineRadius,
                                          ContinuousCorners::topLeft | ContinuousCorners::topRight);
}

void PanelRootView::scheduleRefresh()
{
    // Several signals in one turn give one refresh; the flag is cleared at the start of refresh,
    // so a change during it queues another.
    if (m_refreshScheduled) return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(this, &PanelRootView::refresh, Qt::QueuedConnection);
}

void PanelRootView::refresh()
{
    m_refreshScheduled = false;
    if (m_listChanged) {
        m_listChanged = false;
        m_rail->reloadItems();
    }
    const bool empty = m_store.visibleItems().isEmpty();
    // The cast gives the conditional's two branches one pointer type.
    m_content->setCurrentWidget(empty ? static_cast<QWidget*>(m_emptyState) : m_rail);
    if (empty) m_emptyState->setContent(EmptyStateView::contentFor(m_store.searchQuery(), m_store.selectedTab()));
    m_searchRow->refresh();
    m_rail->refreshSelection();
    updateSearchVisibility();
    m_header->refresh();
    updatePreview();
}

void PanelRootView::updatePreview()
{
    // With the preview off, or no visible selection, the layer is dismissed.
    const std::optional<ClipboardItem> item = m_controller.isPreviewShown() ? selectedItem() : std::nullopt;
    if (item)
        m_previewLayer->present(*item);
    else
        m_previewLayer->dismiss();
}

void PanelRootView::updateSearchVisibility()
{
    const bool visible = isSearchVisible();
    // Only a change of visibility restarts the animation; repeated refreshes leave a running one
    // alone.
    if (visible == m_searchShown) return;
    m_searchShown = visible;
    const int shownHeight = searchRowHeight + separatorHeight;
    // Restarting from the current height lets a reversal mid-slide continue smoothly: collapsing
    // at 20 of 40 runs from 20 to 0.
    m_searchTransition->stop();
    // In fractions of a point, so the toggle's light changes smoothly.
    m_searchTransition->setStartValue(double(m_searchArea->height()));
    m_searchTransition->setEndValue(visible ? double(shownHeight) : 0.0);
    if (visible) {
        m_searchArea->show();
        // Coming on screen, the field takes the focus.
        setSearchFocused(true);
    }
    m_searchTransition->start();
}

void PanelRootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    if (m_compositing) {
        // Source mode clears the whole view to transparent so the rounded corners stay
        // see-through.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillPath(path, ShelfPalette::materialStandIn());
        painter.fillPath(path, Theme::panelBackground());
    } else {
        // Without compositing the whole rectangle is opaque; updateMask trims it to the outline
        // instead.
        painter.fillRect(rect(), ShelfPalette::opaqueChrome());
    }
    // Centred on the outline and not clipped by it.
    QPen pen(QColor(255, 255, 255, 26), 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    // The stroke is centred on the outline, so half of the line lies outside the fill.
    painter.strokePath(path, pen);
}

void PanelRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the hand-placed search row and its separator as wide as the view.
    for (QWidget* child : m_searchArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->resize(width(), child->height());
    // The preview layer is outside the layout, so it is sized here to cover the whole view.
    m_previewLayer->setGeometry(rect());
    updateMask();
}

void PanelRootView::updateMask()
{
    QWidget* panel = window();
    // No mask is needed while compositing, nor when the view is not inside a separate top-level
    // window.
    if (m_compositing || !panel->isWindow()) {
        panel->clearMask();
        return;
    }
    // The mask covers the view's outline in the panel's coordinates.
    const QPoint offset = mapTo(panel, QPoint(0, 0));
    // The mask needs integer points, so the curved outline is flattened to a polygon, shifted into
    // the panel's coordinates.
    panel->setMask(QRegion(outline().translated(offset).toFillPolygon().toPolygon()));
}
