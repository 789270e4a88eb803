#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// Draws one clipboard item as a card of the shelf's rail: a coloured header
// with the kind, the age and the source application's badge (or the delete
// button while hovered), a body by kind, and a footer with the metadata line
// and, for the first nine cards, the Ctrl-digit number. The rail's delegate
// paints every card through this; no widget exists per card.
namespace CardView {

inline constexpr QSize cardSize{200, 240};

// What the rail knows about a card beyond its item.
struct State {
    int index = 0;  // 0-based position among the visible items
    bool isSelected = false;
    bool isHovering = false;
    // Animation progress of the selection (ring and 1.02 scale) and of the
    // hover (shadow, badge/delete cross-fade), 0 to 1.
    double selectionProgress = 0;
    double hoverProgress = 0;
    // The loaded thumbnail of an image item; null while none is loaded.
    QImage thumbnail;
};

// Paints the card, its shadow and border into `cardRect` (cardSize, centred
// in the rect the delegate gives it).
void paint(QPainter& painter, const QRectF& cardRect, const ClipboardItem& item, const State& state);

// The delete button's circle in card coordinates of `cardRect`.
QRectF deleteButtonRect(const QRectF& cardRect);

// True when `point` lies on the card's rounded rectangle.
bool contains(const QRectF& cardRect, const QPointF& point);

// The screen-reader label: kind, metadata and age, separated by ". ".
QString accessibilityLabel(const ClipboardItem& item);

}  // namespace CardView
