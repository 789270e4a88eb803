#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

// A decorative symbol in a fixed box, hidden from screen readers.
class SymbolGlyph : public QWidget {
  public:
    // `size` is the point size of the font the symbol is drawn at.
    SymbolGlyph(QString name, double size, QColor color, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_name;
    double m_size;
    QColor m_color;
};
