#pragma once
#include <QAbstractButton>

// The confirmation card's "Turn on / Fix direct paste" link: its title and a
// small chevron in the link colour, underlined while hovered. A button of its
// own, so screen readers reach it and press it like any other control.
class DirectPasteLinkButton : public QAbstractButton {
    Q_OBJECT
  public:
    DirectPasteLinkButton(const QString& title, const QString& help, const QFont& font, QWidget* parent = nullptr);

    static constexpr int chevronWidth = 5;
    static constexpr int chevronSpacing = 2;
    // The title's width, the chevron beside it; the font's height.
    QSize sizeHint() const override;

    bool isHovered() const { return m_hovered; }
    // The card follows the pointer itself while its window lets clicks through.
    void setHovered(bool hovered);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    bool m_hovered = false;
};
