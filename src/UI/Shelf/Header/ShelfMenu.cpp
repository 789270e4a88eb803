#include "UI/Shelf/Header/ShelfMenu.h"

#include "Core/Models/PinboardColor.h"
#include "UI/Shelf/Style/ShelfPalette.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

constexpr const char* destructiveProperty = "kestrovaDestructive";

// The desktop's style with the divider drawn as a hairline in the shelf's
// separator colour, across the entry less the style's own 5-point margins.
class DividerStyle : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item || item->menuItemType != QStyleOptionMenuItem::Separator) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const int margin = 5;
        const QRect& row = item->rect;
        painter->fillRect(QRect(row.left() + margin, row.center().y(), row.width() - 2 * margin, 1),
                          ShelfPalette::menuDivider());
    }
};

// One for every shelf menu, gone with the application.
QStyle* dividerStyle()
{
    static QPointer<DividerStyle> style;
    if (!style) {
        style = new DividerStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

ShelfMenu::ShelfMenu(QWidget* parent) : QMenu(parent)
{
    setStyle(dividerStyle());
}

ShelfMenu::ShelfMenu(const QString& title, QWidget* parent) : QMenu(title, parent)
{
    setStyle(dividerStyle());
}

void ShelfMenu::markDestructive(QAction* action)
{
    action->setProperty(destructiveProperty, true);
}

bool ShelfMenu::isDestructive(const QAction* action)
{
    return action && action->property(destructiveProperty).toBool();
}

void ShelfMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    // Under the pointer the entry keeps the highlight's own text colour.
    if (!isDestructive(action) || !action->isEnabled() || (option->state & QStyle::State_Selected)) return;
    const QColor red = PinboardColors::color(PinboardColor::red);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        option->palette.setColor(role, red);
}
