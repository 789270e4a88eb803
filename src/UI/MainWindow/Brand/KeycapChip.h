#pragma once
#include <QWidget>

// One key cap: the key's text in a small rounded, outlined box, at its
// natural width (never truncated), at least 30 × 24.
class KeycapChip : public QWidget {
    Q_OBJECT
  public:
    explicit KeycapChip(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_text;
};
