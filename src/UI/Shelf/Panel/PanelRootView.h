#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QPainterPath>
#include <QWidget>
#include <optional>

class CardRail;
class EmptyStateView;
class HistoryStore;
class PanelController;
class PreviewLayer;
class PanelPinboards;
class QStackedLayout;
class QVariantAnimation;
class SearchRow;
class ShelfHeader;

// The one view of the shelf panel: the header slot, the search row (while
// the search is visible) and the content area (the card rail, or the empty
// state when nothing is visible), over the dark chrome with its rounded
// outline. Built once with the panel and kept; redraws after every change the
// store or the controller publishes, on a later turn of the event loop, when
// the store's derived values are up to date. Main thread only.
class PanelRootView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int headerHeight = 46;
    static constexpr int searchRowHeight = 34;
    static constexpr int separatorHeight = 1;
    static constexpr double outlineRadius = 16;
    // Showing and hiding the search row and the preview.
    static constexpr int transitionMs = 160;

    // Store and controller must outlive the view.
    PanelRootView(HistoryStore& store, PanelController& controller, QWidget* parent = nullptr);
    ~PanelRootView() override;

    // The search row is revealed, or a query is typed (untrimmed: spaces
    // alone keep it on screen).
    bool isSearchVisible() const;
    // The selected item when it is visible; no fallback to the first card.
    std::optional<ClipboardItem> selectedItem() const;

    // The search field has (or is given, or loses) the keyboard focus.
    bool searchFocused() const;
    void setSearchFocused(bool focused);

    // What the shelf forgets every time it hides.
    void resetTransientState();

    // With a compositing manager the chrome is translucent; without one it is
    // opaque and the window is masked to the outline, so no black corners show.
    void setCompositing(bool compositing);
    bool isCompositing() const { return m_compositing; }

    // The panel's outline in this view's coordinates: 16-point continuous
    // corners at the top, square corners at the bottom.
    QPainterPath outline() const;

    // Brings every part up to date with the store and the controller at once
    // (normally done on the next turn of the event loop).
    void refresh();

    ShelfHeader* header() const { return m_header; }
    PanelPinboards& pinboards() const { return *m_pinboards; }
    SearchRow* searchRow() const { return m_searchRow; }
    CardRail* cardRail() const { return m_rail; }
    EmptyStateView* emptyState() const { return m_emptyState; }
    // Over everything while the preview of the selected item is open.
    PreviewLayer* previewLayer() const { return m_previewLayer; }
    // The running or last show/hide of the search row.
    QVariantAnimation* searchTransition() const { return m_searchTransition; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void scheduleRefresh();
    void updateSearchVisibility();
    void updatePreview();
    void updateMask();
    void focusSearch();

    HistoryStore& m_store;
    PanelController& m_controller;
    bool m_compositing = false;
    bool m_refreshScheduled = false;
    // The visible list changed since the rail's model last took it.
    bool m_listChanged = true;
    bool m_searchShown = false;

    PanelPinboards* m_pinboards = nullptr;
    ShelfHeader* m_header = nullptr;
    QWidget* m_searchArea = nullptr;
    SearchRow* m_searchRow = nullptr;
    QStackedLayout* m_content = nullptr;
    CardRail* m_rail = nullptr;
    EmptyStateView* m_emptyState = nullptr;
    QVariantAnimation* m_searchTransition = nullptr;
    PreviewLayer* m_previewLayer = nullptr;
};
