#pragma once
#include <QAbstractButton>

// A button in one of the two styles of the main window's pages:
// primary (white semibold text on the indigo-to-violet gradient, with a
// violet shadow) and secondary (primary-coloured text on a faint fill with a
// hairline border). Both use a radius-9 rounded rectangle and change at
// once when pressed. An optional symbol goes before the title.
class MainButton : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Style { primary, secondary };

    MainButton(Style style, const QString& title, QWidget* parent = nullptr);
    MainButton(Style style, const QString& title, const QString& symbol, QWidget* parent = nullptr);

    Style buttonStyle() const { return m_style; }
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    QMargins padding() const;

    Style m_style;
    QString m_symbol;
};
