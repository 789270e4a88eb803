#pragma once
#include <QGraphicsEffect>

// Draws a widget scaled about its centre, for the preview's entrance: from
// `fromScale` at progress 0 to its own size at progress 1.
class ScaleEffect : public QGraphicsEffect {
    Q_OBJECT
  public:
    explicit ScaleEffect(double fromScale, QObject* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);

  protected:
    void draw(QPainter* painter) override;

  private:
    double m_fromScale;
    double m_progress = 1;
};
