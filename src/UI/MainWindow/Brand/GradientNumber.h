#pragma once
#include <QLabel>

// A figure in bold tabular digits painted with the brand gradient.
class GradientNumber : public QLabel {
    Q_OBJECT
  public:
    explicit GradientNumber(qreal size, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
