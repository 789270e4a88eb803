#include "UI/Common/AlertTitleRoom.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>

namespace AlertTitleRoom {

int widthFor(const QString& title, int screenWidth)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const int wanted = QFontMetrics(font).horizontalAdvance(title) + titleBarControls;
    return std::min(wanted, screenWidth);
}

void make(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    const QMargins margins = grid->contentsMargins();
    const int inside = widthFor(box.windowTitle(), screenWidth) - margins.left() - margins.right();
    // The box takes the minimum width of its layout: a row of that width
    // under the buttons widens it, and the texts wrap in the room.
    grid->addItem(new QSpacerItem(inside, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace AlertTitleRoom
