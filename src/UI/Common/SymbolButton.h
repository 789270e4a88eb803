#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

// An icon-only button without chrome: a symbol centred in a square box that
// takes clicks only inside its circle. Give it an accessible name.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
  public:
    // `size` and `weight` are those of the font the symbol is drawn at;
    // `box` the side of the square the button occupies.
    SymbolButton(QString symbol, double size, QFont::Weight weight, QColor color, int box, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

  private:
    QString m_symbol;
    double m_size;
    QFont::Weight m_weight;
    QColor m_color;
    int m_box;
};
