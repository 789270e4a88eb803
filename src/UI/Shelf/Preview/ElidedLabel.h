#pragma once
#include <QColor>
#include <QFont>
#include <QWidget>

// One line of plain text, shortened with an ellipsis where it does not fit.
class ElidedLabel : public QWidget {
  public:
    ElidedLabel(QString text, QFont font, QColor color, Qt::TextElideMode elide, Qt::Alignment alignment,
                QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_text;
    QColor m_color;
    Qt::TextElideMode m_elide;
    Qt::Alignment m_alignment;
};
