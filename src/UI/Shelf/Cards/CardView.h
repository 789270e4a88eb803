#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

class QPainter;
class CardAppIconCache;
class CardFileIconCache;

// Draws one clipboard item as a card of the shelf's rail: a coloured header
// with the kind, the age and the source application's badge (or the delete
// button while hovered), a body by kind, and a footer with the metadata line
// and, for the first nine cards, the Ctrl-digit number. The rail's delegate
// paints every card through this; no widget exists per card.
namespace CardView {

inline constexpr QSize cardSize{200, 240};
// The image body's area (below the 54-point header): the size a thumbnail
// is scaled to.
inline constexpr QSize imageBodySize{200, 186};

// What the rail knows about a card beyond its item.
struct State {
    int index = 0; // 0-based position among the visible items
    bool isSelected = false;
    bool isHovering = false;
    // Animation progress of the selection (ring and 1.02 scale) and of the
    // hover (shadow, badge/delete cross-fade), 0 to 1.
    double selectionProgress = 0;
    double hoverProgress = 0;
    // The loaded thumbnail of an image item; null while none is loaded.
    QImage thumbnail;
    // Where application and file icons come from; without them the generic
    // data icon stands for both.
    CardAppIconCache* appIcons = nullptr;
    CardFileIconCache* fileIcons = nullptr;
    // The time the age is told from (seconds since 1970); none: now.
    std::optional<double> now;
};

// Paints the card, its shadow and border into `cardRect` (cardSize, centred
// in the rect the delegate gives it).
void paint(QPainter& painter, const QRectF& cardRect, const ClipboardItem& item, const State& state);

// The delete button's circle in card coordinates of `cardRect`, as drawn at
// that selection progress (the selected card is scaled up).
QRectF deleteButtonRect(const QRectF& cardRect, double selectionProgress = 0);
// The application badge, under the delete button (its tool tip's area).
QRectF appBadgeRect(const QRectF& cardRect, double selectionProgress = 0);

// True when `point` lies on the card's rounded rectangle.
bool contains(const QRectF& cardRect, const QPointF& point);

// Tool tips: the badge's names the source application ("Unknown app" when
// the name is absent); the delete button's is "Delete".
QString appBadgeToolTip(const ClipboardItem& item);
QString deleteButtonToolTip();

// The screen-reader label: kind, metadata and age, separated by ". ".
QString accessibilityLabel(const ClipboardItem& item);
QString accessibilityLabel(const ClipboardItem& item, double now);

} // namespace CardView
