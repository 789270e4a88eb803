#pragma once
#include <QWidget>

class QVBoxLayout;

// The pages' card: its content inset by a padding on a faint rounded
// rectangle (radius 12) with a hairline border drawn inside its edge.
class MainCard : public QWidget {
    Q_OBJECT
  public:
    explicit MainCard(int padding, QWidget* parent = nullptr);

    // Where the card's content goes, top to bottom.
    QVBoxLayout* contentLayout() const { return m_layout; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QVBoxLayout* m_layout;
};
