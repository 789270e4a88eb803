#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A decorative symbol in a fixed box, hidden from screen readers.
class SymbolGlyph : public QWidget {
    Q_OBJECT
  public:
    // `size` and `weight` are those of the font the symbol is drawn at.
    SymbolGlyph(QString name, double size, QFont::Weight weight, QColor color, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_name;
    double m_size;
    QFont::Weight m_weight;
    QColor m_color;
};
