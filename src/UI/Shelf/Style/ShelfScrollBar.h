#pragma once
#include <QScrollBar>

class QAbstractScrollArea;

// The scroll indicator of the shelf's scrolling views: a thin translucent
// white handle on no groove, as dark surfaces show it. The desktop's own
// scroll bar paints with the desktop's light button colours, which read as
// a light grey bar on the dark panel.
class ShelfScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit ShelfScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Gives the area's vertical and horizontal bars this look.
    static void install(QAbstractScrollArea* area);

    // The handle's colour: brighter while the pointer is on it or drags it.
    QColor handleColor() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    bool m_hovered = false;
};
