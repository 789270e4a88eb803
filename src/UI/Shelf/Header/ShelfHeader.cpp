/*
 * Builds the shelf's header row and lays it out on every resize and refresh: the glyph and the
 * overflow button sit at the two ends, and the search toggle, the tab strip and the add-pinboard
 * button form one cluster centred between the side boxes. The layout decides whether the tab strip
 * must scroll. The search toggle hands its state to the controller, and the overflow button pops
 * up a ShelfMenu with clear-history, settings and update entries. locate turns an editor anchor
 * into a global rectangle on the tab's pill or on the add button's visible box.
 */
#include "UI/Shelf/Header/ShelfHeader.h"

#include "Core/Store/HistoryStore.h"
#include "Core/UpdaterService.h"
#include "UI/Common/ShortcutDisplay.h"
#include "UI/Common/SymbolGlyph.h"
#include "UI/MainWindow/Window/MainWindowController.h"
#include "UI/Shelf/Header/HeaderButtons.h"
#include "UI/Shelf/Header/PanelTabStrip.h"
#include "UI/Shelf/Header/ShelfMenu.h"
#include "UI/Shelf/Panel/PanelController.h"
#include "UI/Shelf/Panel/PanelRootView.h"
#include "UI/Shelf/Pinboards/PanelPinboards.h"
#include "UI/Shelf/Style/ShelfPalette.h"
#include "UI/Shelf/Style/Theme.h"

#include <QMenu>
#include <algorithm>

ShelfHeader::ShelfHeader(HistoryStore& store, PanelController& controller, PanelPinboards& pinboards,
                         PanelRootView& root, QWidget* parent)
    : QWidget(parent), m_store(store), m_controller(controller), m_pinboards(pinboards), m_root(root)
{
    setObjectName(QStringLiteral("shelfHeader"));

    m_glyph = new SymbolGlyph(QStringLiteral("doc.on.clipboard.fill"), 12, QFont::DemiBold, Theme::white(0.72), this);

    m_searchToggle =
        new HeaderCircleButton(QStringLiteral("magnifyingglass"), 12, QFont::DemiBold, searchToggleBox, this);
    m_searchToggle->setObjectName(QStringLiteral("searchToggle"));
    m_searchToggle->setToolTip(
        QStringLiteral("Search (%1)").arg(ShortcutDisplay::string(QKeySequence(Qt::CTRL | Qt::Key_F))));
    m_searchToggle->setAccessibleName(QStringLiteral("Search"));
    connect(m_searchToggle, &QAbstractButton::clicked, this, &ShelfHeader::toggleSearch);
    // Starts unlit: secondary-text symbol and a fully transparent circle.
    setSearchHighlight(0);

    m_tabs = new PanelTabStrip(store, controller, pinboards, this);
    m_addButton = new AddPinboardButton(pinboards, this);

    m_overflow = new HeaderCircleButton(QStringLiteral("ellipsis"), 13, QFont::DemiBold,
                                        overflowWidth - 2 * HeaderCircleButton::margin, this);
    m_overflow->setObjectName(QStringLiteral("overflowButton"));
    m_overflow->setAccessibleName(QStringLiteral("More actions"));
    m_overflow->setBoxHitArea(true);
    m_menu = new ShelfMenu(this);
    ShelfPalette::adopt(m_menu);
    m_menu->addAction(QStringLiteral("Clear History…"), this, [this] { m_pinboards.requestClearHistory(); });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Settings…"), this, &ShelfHeader::openSettings);
    QAction* updates = m_menu->addAction(QStringLiteral("Check for Updates…"), this,
                                         [] { UpdaterService::shared().checkForUpdates(); });
    // Without an updater (every Linux build: the system's packages update
    // Kestrova) the entry is shown but cannot be chosen.
    connect(m_menu, &QMenu::aboutToShow, updates,
            [updates] { updates->setEnabled(UpdaterService::shared().hasUpdater()); });
    // Also set once now, so the entry's state is right even before the menu is first shown.
    updates->setEnabled(UpdaterService::shared().hasUpdater());
    connect(m_overflow, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(m_overflow->mapToGlobal(QPoint(0, m_overflow->height()))); });

    refresh();
}

void ShelfHeader::toggleSearch()
{
    // Closing empties the query and drops the field's focus before the row is hidden; opening only
    // asks the controller to reveal it.
    if (m_root.isSearchVisible()) {
        m_store.setSearchQuery(QString());
        m_root.setSearchFocused(false);
        m_controller.setSearchRevealed(false);
    } else {
        m_controller.setSearchRevealed(true);
    }
}

void ShelfHeader::openSettings()
{
    MainWindowController* main = MainWindowController::shared();
    // With no shared main window controller, nothing opens.
    if (!main) return;
    // A main window without a store is given this header's store before the settings tab is shown.
    if (!main->store()) main->setStore(&m_store);
    main->show(MainTab::settings);
}

void ShelfHeader::refresh()
{
    m_tabs->refresh();
    // The strip is refreshed first so contentWidth reflects the current pinboards when the cluster
    // is measured.
    layoutCluster();
}

void ShelfHeader::setSearchHighlight(double progress)
{
    m_searchToggle->setSymbolColor(Theme::blend(Theme::secondaryText(), Theme::primaryText(), progress));
    // Progress 0 gives the secondary-text symbol on a clear circle; 1 gives the primary-text
    // symbol on white at 0.16 alpha.
    m_searchToggle->setCircleColor(Theme::white(0.16 * progress));
}

void ShelfHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutCluster();
}

void ShelfHeader::layoutCluster()
{
    const int centerY = height() / 2;
    auto placeCentered = [centerY](QWidget* widget, int x) { widget->move(x, centerY - widget->height() / 2); };
    // The glyph at the leading edge of its 40-point box.
    placeCentered(m_glyph, horizontalPadding);
    // The menu at the trailing edge of its box.
    placeCentered(m_overflow, width() - horizontalPadding - m_overflow->width());

    const int margin = HeaderCircleButton::margin;
    const int toggle = searchToggleBox;
    const int add = AddPinboardButton::box;
    // For a 600-point header, available is 600 − 28 − 80 = 492; clamped at 0 so a tiny header
    // never yields negative widths.
    const int available = std::max(0, width() - 2 * horizontalPadding - 2 * sideBox);
    const int fixed = toggle + add + 2 * clusterSpacing;
    const int preferred = m_tabs->contentWidth();
    // Fit or fall back: the tabs scroll only when the whole row is too wide.
    const bool scrolling = fixed + preferred > available;
    m_tabs->setScrolling(scrolling);
    // When scrolling, the strip takes whatever the toggle and add button leave, down to zero.
    const int stripWidth = scrolling ? std::max(0, available - fixed) : preferred;
    const int clusterWidth = fixed + stripWidth;
    // If fixed plus preferred is 380 of 492, left is 14 + 40 + (492 − 380) / 2 = 110; when
    // scrolling, the cluster fills available and left is 54.
    const int left = horizontalPadding + sideBox + (available - clusterWidth) / 2;
    // The button widget extends margin beyond its visible circle, so moving it back by margin puts
    // the circle's edge on the cluster's edge.
    placeCentered(m_searchToggle, left - margin);
    const int stripHeight = height();
    m_tabs->setGeometry(left + toggle + clusterSpacing, centerY - stripHeight / 2, stripWidth, stripHeight);
    placeCentered(m_addButton, left + toggle + clusterSpacing + stripWidth + clusterSpacing - margin);
}

std::optional<PinboardEditorPresenter::AnchorPlace> ShelfHeader::locate(const PinboardEditorAnchor& anchor) const
{
    // A hidden header cannot anchor anything.
    if (!isVisible()) return std::nullopt;
    QRect rect;
    if (anchor.pinboardID) {
        const std::optional<QRect> pill = m_tabs->globalPillRect(PanelTab::pinboard(*anchor.pinboardID));
        // A tab scrolled out of sight, or with no tab, gives no anchor.
        if (!pill) return std::nullopt;
        rect = *pill;
    } else {
        const int margin = HeaderCircleButton::margin;
        // Shrinks the button's rectangle by margin on every side to its visible box, then maps
        // that to global coordinates.
        const QRect box = m_addButton->rect().adjusted(margin, margin, -margin, -margin);
        rect = QRect(m_addButton->mapToGlobal(box.topLeft()), box.size());
    }
    return PinboardEditorPresenter::AnchorPlace{rect, window()};
}
