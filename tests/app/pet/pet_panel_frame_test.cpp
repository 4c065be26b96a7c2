/*
 * Checks how a wanted panel rectangle is moved or shrunk to fit one of the given screens, and how
 * a size and an anchor become such a rectangle.
 */
#include <gtest/gtest.h>

#include "models/pet/pet_panel_frame.h"
#include "support-app/printers.h"

namespace {

struct PanelFrameCase {
    const char* name;
    QRectF wanted;
    QList<QRectF> screens;
    QRectF expected;
};

TEST(PetPanelFrameTest, KeepsThePanelOnAScreen) {
    const QRectF laptop(0, 25, 1440, 850);
    const QRectF left(-1000, 0, 1000, 800);
    const QRectF right(0, 0, 1000, 800);
    // A panel off every screen lands 20 from the right edge and 28 below the top: 1440 - 300 - 20
    // = 1120 and 25 + 28 = 53. One that overlaps two screens stays on the first in the list, even
    // with more of it on the second.
    const PanelFrameCase cases[] = {
        {"no screens", QRectF(5000, 5000, 300, 200), {}, QRectF(5000, 5000, 300, 200)},
        {"off every screen", QRectF(5000, 5000, 300, 200), {laptop}, QRectF(1120, 53, 300, 200)},
        {"larger than the screen", QRectF(-50, -50, 2000, 1000), {laptop}, QRectF(0, 25, 1440, 850)},
        {"equal areas go to the first", QRectF(9000, 9000, 100, 100), {left, right}, QRectF(-120, 28, 100, 100)},
        {"overlapping two stays on the first", QRectF(-50, 100, 300, 200), {left, right},
         QRectF(-300, 100, 300, 200)},
        {"top edge pulled down", QRectF(100, 700, 300, 200), {laptop}, QRectF(100, 675, 300, 200)},
        {"already inside", QRectF(100, 100, 300, 200), {laptop}, QRectF(100, 100, 300, 200)},
    };
    for (const PanelFrameCase& c : cases) EXPECT_EQ(PetPanelFrame::clamped(c.wanted, c.screens), c.expected) << c.name;
}

TEST(PetPanelFrameTest, PositionedGrowsFromTheAnchor) {
    EXPECT_EQ(PetPanelFrame::positioned(QSizeF(300, 200), QPointF(100, 100), {QRectF(0, 25, 1440, 850)}),
              QRectF(100, 100, 300, 200));
}

}  // namespace
