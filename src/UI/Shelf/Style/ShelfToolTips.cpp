/*
 * Switches Qt's single, application-wide tool-tip palette between the desktop's colours and dark
 * ones, depending on which top-level window a tip is requested over. markShelfWindow tags a window
 * with a dynamic property. On its first call while an application exists, it also installs one
 * Switcher as an application event filter. The Switcher checks each tool-tip event's window for
 * the tag and changes the palette only when the answer differs from the last one.
 */
#include "UI/Shelf/Style/ShelfToolTips.h"

#include "UI/Shelf/Style/ShelfPalette.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace ShelfToolTips {

namespace {

constexpr const char* shelfWindowProperty = "kestrovaShelfWindow";

class Switcher : public QObject {
  public:
    // The desktop palette is captured once, when the filter is made at the first marking, and it
    // is what a tip over any other window returns to.
    explicit Switcher(QObject* parent) : QObject(parent), m_desktop(QToolTip::palette()) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            const bool shelf = isShelfWindow(static_cast<QWidget*>(watched)->window());
            // Setting the palette only on a change keeps runs of tips over the same kind of window
            // from resetting it each time.
            if (shelf != m_dark) {
                m_dark = shelf;
                QToolTip::setPalette(shelf ? darkPalette() : m_desktop);
            }
        }
        // Returning false lets every event, tool tips included, carry on as usual; the filter only
        // changes colours.
        return false;
    }

  private:
    QPalette m_desktop;
    bool m_dark = false;
};

} // namespace

void markShelfWindow(QWidget* window)
{
    window->setProperty(shelfWindowProperty, true);
    // A function-local static keeps a single filter across calls. If no application exists yet,
    // nothing is installed, and a later call tries again.
    static Switcher* switcher = nullptr;
    if (!switcher && qApp) {
        switcher = new Switcher(qApp);
        qApp->installEventFilter(switcher);
    }
}

bool isShelfWindow(const QWidget* window)
{
    return window && window->property(shelfWindowProperty).toBool();
}

QPalette darkPalette()
{
    // Starts from the current tool-tip palette and copies only the tip and window roles from the
    // popup colours. All other roles keep their values, in all three colour groups.
    QPalette palette = QToolTip::palette();
    const QPalette shelf = ShelfPalette::popup();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::ToolTipBase, shelf.color(QPalette::ToolTipBase));
        palette.setColor(group, QPalette::ToolTipText, shelf.color(QPalette::ToolTipText));
        palette.setColor(group, QPalette::Window, shelf.color(QPalette::ToolTipBase));
        palette.setColor(group, QPalette::WindowText, shelf.color(QPalette::ToolTipText));
    }
    return palette;
}

} // namespace ShelfToolTips
