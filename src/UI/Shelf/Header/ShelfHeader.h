#pragma once
#include "UI/Shelf/Pinboards/PinboardEditorPresenter.h"

#include <QWidget>
#include <optional>

class AddPinboardButton;
class HeaderCircleButton;
class HistoryStore;
class PanelController;
class PanelPinboards;
class PanelRootView;
class PanelTabStrip;
class QMenu;
class SymbolGlyph;

// The shelf's top row: the application glyph, the search toggle, the tabs
// and the add-pinboard button (centred together), and the overflow menu.
// When the tabs do not fit, only they scroll; the toggle and the add button
// stay on screen.
class ShelfHeader : public QWidget {
    Q_OBJECT
  public:
    static constexpr int horizontalPadding = 14;
    static constexpr int sideBox = 40;
    static constexpr int clusterSpacing = 6;
    static constexpr int searchToggleBox = 26;
    static constexpr int overflowWidth = 30;

    // All must outlive the header; `root` answers whether the search row is
    // on screen and takes the focus from its field.
    ShelfHeader(HistoryStore& store, PanelController& controller, PanelPinboards& pinboards, PanelRootView& root,
                QWidget* parent = nullptr);

    // Brings the tabs, the highlights and the layout up to date.
    void refresh();
    // How far the search toggle is lit (0 to 1): it follows the search row
    // as it comes and goes.
    void setSearchHighlight(double progress);
    // Where an editor anchor is on screen (the add button, a tab).
    std::optional<PinboardEditorPresenter::AnchorPlace> locate(const PinboardEditorAnchor& anchor) const;

    HeaderCircleButton* searchToggle() const { return m_searchToggle; }
    PanelTabStrip* tabStrip() const { return m_tabs; }
    AddPinboardButton* addButton() const { return m_addButton; }
    HeaderCircleButton* overflowButton() const { return m_overflow; }
    QMenu* overflowMenu() const { return m_menu; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void toggleSearch();
    void openSettings();
    void layoutCluster();

    HistoryStore& m_store;
    PanelController& m_controller;
    PanelPinboards& m_pinboards;
    PanelRootView& m_root;
    SymbolGlyph* m_glyph = nullptr;
    HeaderCircleButton* m_searchToggle = nullptr;
    PanelTabStrip* m_tabs = nullptr;
    AddPinboardButton* m_addButton = nullptr;
    HeaderCircleButton* m_overflow = nullptr;
    QMenu* m_menu = nullptr;
};
