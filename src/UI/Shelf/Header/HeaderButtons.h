#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

class CardTransitions;
class PanelPinboards;

// A round icon button of the shelf's header: a symbol centred in a square
// box over a circle, which is also its hit area. The widget is the box plus
// a margin on every side.
class HeaderCircleButton : public QAbstractButton {
    Q_OBJECT
  public:
    // Room around the circle for its drop-highlight scale.
    static constexpr int margin = 2;

    HeaderCircleButton(QString symbol, double symbolSize, QFont::Weight symbolWeight, int box,
                       QWidget* parent = nullptr);

    void setSymbolColor(const QColor& color);
    void setCircleColor(const QColor& color);
    QColor symbolColor() const { return m_symbolColor; }
    QColor circleColor() const { return m_circle; }
    // Clicks count on the whole box instead of its circle (the overflow
    // menu's button, which draws no circle).
    void setBoxHitArea(bool box);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    // The circle's look beyond its fill: a ring and a scale (none here).
    virtual double ringWidth() const { return 0; }
    virtual double scale() const { return 1; }

    QString m_symbol;
    double m_symbolSize;
    QFont::Weight m_symbolWeight;
    int m_box;
    QColor m_symbolColor;
    QColor m_circle = Qt::transparent;
    bool m_boxHitArea = false;
};

// The header's "+": creates a pinboard when clicked, and starts one with a
// card dropped on it. Lit and 12 % larger while a card hovers over it.
class AddPinboardButton : public HeaderCircleButton {
    Q_OBJECT
  public:
    static constexpr int box = 24;
    static constexpr int highlightMs = 120;

    AddPinboardButton(PanelPinboards& pinboards, QWidget* parent = nullptr);
    // How far the drop highlight has come in (0 to 1).
    double dropProgress() const;

  protected:
    double ringWidth() const override;
    double scale() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void updateLook();

    PanelPinboards& m_pinboards;
    CardTransitions* m_highlight = nullptr;
};
