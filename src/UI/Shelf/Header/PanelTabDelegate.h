#pragma once
#include <QStyledItemDelegate>

class PanelTabStrip;

// Paints the header's tabs as pills: the clock and "Clipboard", or a
// pinboard's colour dot and name (cut at 150 points); white at 16 % behind
// the selected tab, the accent colour and a ring, 6 % larger, behind the tab
// a card is dragged over. While the strip scrolls, each pill is drawn
// through a layer that fades it out over the strip's first and last 14 points.
class PanelTabDelegate : public QStyledItemDelegate {
  public:
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 5;
    static constexpr int labelSpacing = 5;
    static constexpr double dotSize = 8;

    explicit PanelTabDelegate(PanelTabStrip& strip);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The pill's size for a tab with this text; `pinboard` false for the Clipboard tab.
    static QSize pillSize(const QString& text, bool pinboard);

  private:
    void paintPill(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    PanelTabStrip& m_strip;
};
