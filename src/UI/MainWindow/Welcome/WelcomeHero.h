#pragma once
#include <QWidget>

// The Welcome page's greeting panel: a rounded rectangle (radius 16) filled
// with a faint indigo-to-violet gradient and outlined with a hairline.
class WelcomeHero : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
