#pragma once
#include "Core/Models/PanelTab.h"

#include <QListView>
#include <QUuid>
#include <optional>

class CardTransitions;
class HistoryStore;
class PanelController;
class PanelPinboards;
class PanelTabListModel;
class QMenu;
struct Pinboard;
class QVariantAnimation;

// The header's tabs in a row: the Clipboard tab, then one pill per pinboard.
// A click selects a tab (and closes the preview); a pinboard's tab has a
// menu (rename, delete) and takes dropped cards. When the header cannot show
// them all, the row scrolls sideways with its two ends faded, and the
// selected pinboard's tab is brought in at the trailing edge.
class PanelTabStrip : public QListView {
    Q_OBJECT
  public:
    static constexpr int tabSpacing = 6;
    static constexpr int scrollingEndPadding = 2;
    static constexpr int fadeWidth = 14;
    static constexpr int revealMs = 180;
    static constexpr int dropHighlightMs = 120;
    static constexpr double maxNameWidth = 150;

    // All must outlive the strip.
    PanelTabStrip(HistoryStore& store, PanelController& controller, PanelPinboards& pinboards,
                  QWidget* parent = nullptr);
    ~PanelTabStrip() override;

    PanelTabListModel& tabModel() const { return *m_model; }
    // The width every tab needs side by side, 6 points apart, without end padding.
    int contentWidth() const;
    // The size of the row's tab, the pill alone.
    QSize pillSize(int row) const;
    // The pill of the row in viewport coordinates.
    QRect pillRect(int row) const;
    // The tab's pill on screen (global coordinates), none when it is
    // scrolled out of sight or has no tab.
    std::optional<QRect> globalPillRect(const PanelTab& tab) const;
    bool isScrolling() const { return m_scrolling; }
    // Fallback mode: the strip scrolls and fades at both ends.
    void setScrolling(bool scrolling);

    // Takes the store's pinboards and selection afresh.
    void refresh();
    // Lines the selected pinboard's tab up with the trailing edge; nothing
    // for the Clipboard tab.
    void revealSelectedTab(bool animated);
    QVariantAnimation* revealAnimation() const { return m_reveal; }
    // How far a tab's drop highlight has come in (0 to 1).
    double dropProgress(int row) const;
    bool isSelected(int row) const;
    // A pinboard tab's menu: "Rename…", then "Delete Pinboard…" in red.
    QMenu* makePinboardMenu(const Pinboard& pinboard);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    int horizontalOffset() const override;
    void updateGeometries() override;

  private:
    // The pinboard whose pill lies under the point (viewport coordinates).
    std::optional<QUuid> pinboardAt(const QPoint& point) const;
    int rowAt(const QPoint& point) const;
    // A drag over the point lights the pinboard's tab there (true), or
    // puts out the tab it had lit.
    bool hoverDrop(const QPoint& point);
    // The drag left the tabs: a tab it had lit goes dark (the add button's light stays).
    void putOutTabHighlight();

    HistoryStore& m_store;
    PanelController& m_controller;
    PanelPinboards& m_pinboards;
    PanelTabListModel* m_model = nullptr;
    CardTransitions* m_dropHighlight = nullptr;
    QVariantAnimation* m_reveal = nullptr;
    bool m_scrolling = false;
    PanelTab m_revealedTab = PanelTab::clipboard();
};
