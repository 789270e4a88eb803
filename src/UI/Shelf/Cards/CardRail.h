#pragma once
#include "Core/Models/ClipboardItem.h"
#include "UI/Shelf/Cards/CardView.h"

#include <QListView>
#include <QUuid>
#include <memory>
#include <optional>

class CardAppIconCache;
class CardFileIconCache;
class CardRailModel;
class CardTransitions;
class HistoryStore;
class PanelController;
class ThumbnailLoader;
class QVariantAnimation;

// The shelf's horizontal rail of cards: a list view flowing left to right
// over the store's visible items, painted by a delegate (no widget per card;
// only the cards in sight are painted). A click selects a card, a double
// click pastes it, the delete button of the hovered card deletes it; the
// selected card is kept in view.
class CardRail : public QListView {
    Q_OBJECT
  public:
    static constexpr int cardGap = 14;
    static constexpr int endPadding = 18;
    static constexpr int verticalPadding = 16;
    static constexpr int hoverMs = 140;
    // The card's selection spring settles in about this time.
    static constexpr int selectionMs = 280;
    static constexpr int scrollMs = 180;

    // Store and controller must outlive the rail.
    CardRail(HistoryStore& store, PanelController& controller, QWidget* parent = nullptr);
    ~CardRail() override;

    CardRailModel& railModel() const { return *m_model; }
    const ClipboardItem* itemAt(int row) const;
    // What the delegate needs to paint the card of this row.
    CardView::State cardState(int row, const ClipboardItem& item) const;
    // The size of every row: one card and the gap beside it, the rail's height.
    QSize itemSize() const;
    // The card's rectangle within its row's rectangle.
    static QRectF cardRect(const QRect& itemRect);
    // The row whose card lies under the point (viewport coordinates), else -1.
    int cardAt(const QPoint& point) const;
    const std::optional<QUuid>& hoveredItemID() const;

    // The store's visible list changed: a reset of the model.
    void reloadItems();
    // The store's selection may have changed: repaint, fade, keep it in view.
    void refreshSelection();
    // Centres the card of that item (nothing when it is not visible): at once
    // while the shelf slides in, else with a short ease-out scroll.
    void scrollToSelection(const std::optional<QUuid>& id);
    QVariantAnimation* scrollAnimation() const { return m_scroll; }
    ThumbnailLoader& thumbnails() const { return *m_thumbnails; }
    // The shelf's icon caches, shared with the preview.
    CardAppIconCache& appIcons() const { return *m_appIcons; }
    CardFileIconCache& fileIcons() const { return *m_fileIcons; }

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A secondary click on a card opens its menu.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // The content starts endPadding from the leading edge and the scroll
    // range ends endPadding after the last card.
    int horizontalOffset() const override;
    void updateGeometries() override;

  private:
    // The item's whole card lies within the rail's width.
    bool isCardInSight(const std::optional<QUuid>& id);
    void updateHover(const QPoint& point);
    // Drags the card of the item (a copy, never a move) with its content
    // for other programs and its id for the shelf's pinboard targets.
    void startCardDrag(const QUuid& id);
    bool isOnDeleteButton(int row, const QPoint& point) const;

    HistoryStore& m_store;
    PanelController& m_controller;
    CardRailModel* m_model = nullptr;
    CardTransitions* m_hover = nullptr;
    CardTransitions* m_selection = nullptr;
    std::unique_ptr<CardAppIconCache> m_appIcons;
    std::unique_ptr<CardFileIconCache> m_fileIcons;
    ThumbnailLoader* m_thumbnails = nullptr;
    QVariantAnimation* m_scroll = nullptr;
    // The selection the rail last scrolled to; a new one scrolls again.
    std::optional<QUuid> m_scrolledTo;
    bool m_needsScroll = true;
    std::optional<QUuid> m_pressedDelete;
    // The card a left press went down on, and where: a drag starts from it.
    std::optional<QUuid> m_pressedCard;
    QPoint m_pressPoint;
    int m_rowHeight = 0;
};
