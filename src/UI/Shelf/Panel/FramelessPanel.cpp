/*
 * Sets up a frameless, stay-on-top tool window with a translucent background, sized and named by
 * the caller, and marks it as a shelf window for tooltips.
 */
#include "UI/Shelf/Panel/FramelessPanel.h"

#include "UI/Shelf/Style/ShelfToolTips.h"

FramelessPanel::FramelessPanel(const QString& name, const QString& title, QSize size, Qt::WindowFlags flags,
                               QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | flags)
{
    setObjectName(name);
    setWindowTitle(title);
    // The content paints the background; the window itself stays clear.
    setAttribute(Qt::WA_TranslucentBackground);
    // A close only hides the widget, so its owner's pointer stays valid.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(size);
    ShelfToolTips::markShelfWindow(this);
}
