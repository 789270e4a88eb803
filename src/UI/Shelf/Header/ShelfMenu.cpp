#include "UI/Shelf/Header/ShelfMenu.h"

#include "Core/Models/PinboardColor.h"

#include <QAction>
#include <QStyleOptionMenuItem>

namespace {

constexpr const char* destructiveProperty = "kestrovaDestructive";

} // namespace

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
