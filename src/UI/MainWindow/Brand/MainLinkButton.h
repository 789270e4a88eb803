#pragma once
#include <QAbstractButton>

// A button drawn as a link: the title in the palette's link colour, no
// frame; underlined while the pointer is over it.
class MainLinkButton : public QAbstractButton {
    Q_OBJECT
  public:
    MainLinkButton(const QString& title, qreal fontSize, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    bool m_hovered = false;
};
