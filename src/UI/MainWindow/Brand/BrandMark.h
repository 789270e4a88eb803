#pragma once
#include <QSizeF>
#include <QWidget>

// The brand mark: a rounded indigo-to-violet square with a highlight bar and
// a white "K", with a soft indigo shadow. Hidden from accessibility.
class BrandMark : public QWidget {
    Q_OBJECT
  public:
    // Every measure of the mark, derived from its edge length.
    struct Geometry {
        qreal cornerRadius;
        QSizeF highlightBar;
        qreal highlightRise; // of the bar's centre above the middle
        qreal letterSize;
        qreal letterDrop; // of the letter's centre below the middle
        qreal shadowRadius;
        qreal shadowDrop;
    };
    static Geometry geometry(qreal size);

    explicit BrandMark(qreal size, QWidget* parent = nullptr);

    qreal markSize() const { return m_size; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    qreal m_size;
};
