#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QColor>
#include <QWidget>

// A colour item as a large swatch labelled with its hex text, in dark text on
// a light colour and light text on a dark one.
class PreviewColorHero : public QWidget {
  public:
    explicit PreviewColorHero(const ClipboardItem& item, QWidget* parent = nullptr);

    // The item's colour; dark grey when it has no hex text or it does not parse.
    static QColor color(const ClipboardItem& item);
    // The item's hex text, else the colour's, else "—".
    static QString label(const ClipboardItem& item);
    static QColor labelColor(const QColor& color);
    QRectF swatchRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_color;
    QString m_label;
};
