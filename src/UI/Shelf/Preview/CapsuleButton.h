#pragma once
#include <QAbstractButton>
#include <QColor>

// A plain button whose face is a symbol and a title on a filled capsule.
class CapsuleButton : public QAbstractButton {
  public:
    CapsuleButton(QString symbol, const QString& title, QColor fill, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_symbol;
    QColor m_fill;
};
