#pragma once
#include <QWidget>

// Holds one view, at most `maxWidth` wide, centred across the whole width
// and as tall as the column.
class CenteredColumn : public QWidget {
  public:
    CenteredColumn(QWidget* content, int maxWidth, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* m_content;
    int m_maxWidth;
};
