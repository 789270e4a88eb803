#pragma once
#include <QCheckBox>

class QVariantAnimation;

// An on/off switch: a check box (so screen readers announce it as one)
// drawn as a rounded track with a sliding knob. Its text is only its
// accessible name; the form row shows the label.
class ToggleSwitch : public QCheckBox {
    Q_OBJECT
  public:
    explicit ToggleSwitch(const QString& accessibleName, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {32, 18}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void checkStateSet() override;
    void nextCheckState() override;

  private:
    void animateKnob();
    QVariantAnimation* m_knob;
};
