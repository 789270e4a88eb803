/*
 * Checks ShelfGeometry::hudFrame against a table of cases, each with a HUD size, a visible frame,
 * an optional shelf frame and the expected rectangle.
 */
#include "UI/Shelf/Panel/ShelfGeometry.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Lets gtest print a failing rectangle with its position and size.
inline void PrintTo(const QRect& rect, std::ostream* os)
{
    *os << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}

struct HudCase {
    const char* name;
    QSize size;
    QRect visible;
    std::optional<QRect> above;
    QRect expected;
};

// Screens 900 points tall; a visible frame ending 25 points above the
// bottom edge stands for a dock there.
TEST(ShelfGeometryTest, HudFrameSitsAboveTheBottomOrAboveTheShelfCentredAndOnWholePoints)
{
    const QRect visible(0, 0, 1440, 875);
    // Worked numbers: x = (1440 - 300) / 2 = 570 and y = 875 - 22 - 60 = 793. Above a shelf at y
    // 515: 515 - 12 - 60 = 443. With width 301, (1440 - 301) / 2 = 569.5, which rounds to 570. For
    // the frame at x -1441: -1441 + 569.5 = -871.5, which rounds to -872.
    const HudCase cases[] = {
        {"22 points above the visible bottom, centred", {300, 60}, visible, std::nullopt, {570, 793, 300, 60}},
        {"12 points above the shelf", {300, 60}, visible, QRect(0, 515, 1440, 360), {570, 443, 300, 60}},
        {"a shelf too tall: the visible top",
         {300, 60},
         QRect(0, 800, 1440, 75),
         QRect(0, 805, 1440, 70),
         {570, 800, 300, 60}},
        {"wider than the frame: past the left edge", {1600, 60}, visible, std::nullopt, {-160, 793, 1600, 60}},
        {"odd width: halves away from zero", {301, 61}, visible, std::nullopt, {570, 792, 301, 61}},
        {"a frame off to the left: halves away from zero",
         {301, 60},
         QRect(-1441, 0, 1440, 875),
         std::nullopt,
         {-872, 793, 301, 60}},
        {"kept inside on the right", {300, 60}, QRect(100, 0, 200, 875), std::nullopt, {0, 793, 300, 60}},
    };
    for (const HudCase& c : cases)
        EXPECT_EQ(ShelfGeometry::hudFrame(c.size, c.visible, c.above), c.expected) << c.name;
}

} // namespace
