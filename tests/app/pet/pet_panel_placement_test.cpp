// The pet panel's geometry rules: the flip between y-up frames and Qt's screen coordinates, the
// first placement, the width and height rules for each pet size, and the resting corner.
#include <gtest/gtest.h>

#include "models/pet/pet_panel_placement.h"
#include "support-app/printers.h"

namespace {

// The flipped y is primaryBottom - y - height, as in 1080 - 68 - 200 = 812. Applying it twice
// gives back the start, so one function serves both directions.
TEST(PetPanelPlacementTest, FlipsAboutThePrimaryScreensBottomEdgeBothWays) {
    struct FlipCase {
        QRectF yUp;
        double primaryBottom;
        QRectF qt;
    };
    const FlipCase cases[] = {
        {QRectF(1528, 68, 392, 200), 1080, QRectF(1528, 812, 392, 200)},
        {QRectF(0, 0, 260, 240), 1080, QRectF(0, 840, 260, 240)},
        // A screen above the primary one has y-up frames above its top edge and negative Qt y.
        {QRectF(10, 1100, 300, 200), 1080, QRectF(10, -220, 300, 200)},
        {QRectF(5, 5, 10, 10), 0, QRectF(5, -15, 10, 10)},
    };
    for (const FlipCase& c : cases) {
        EXPECT_EQ(PetPanelPlacement::flipped(c.yUp, c.primaryBottom), c.qt);
        EXPECT_EQ(PetPanelPlacement::flipped(c.qt, c.primaryBottom), c.yUp);
    }
}

// A frame counts as not yet placed only when both x and y are zero. It then goes 20 from the right
// and 28 from the low edge of the main screen: 1920 - 260 - 20 = 1640 and 40 + 28 = 68.
TEST(PetPanelPlacementTest, OnlyAFrameAtTheOriginTakesTheFirstPlacement) {
    const QRectF main(0, 40, 1920, 1040);
    struct PlacementCase {
        const char* name;
        QRectF frame;
        std::optional<QRectF> main;
        QRectF expected;
    };
    const PlacementCase cases[] = {
        {"no stored frame", QRectF(0, 0, 260, 240), main, QRectF(1640, 68, 260, 240)},
        {"a stored frame", QRectF(300, 400, 260, 240), main, QRectF(300, 400, 260, 240)},
        {"stored at x 0 only", QRectF(0, 400, 260, 240), main, QRectF(0, 400, 260, 240)},
        {"no main screen", QRectF(0, 0, 260, 240), std::nullopt, QRectF(0, 0, 260, 240)},
        {"a screen left of the primary", QRectF(0, 0, 260, 240), QRectF(-1280, 0, 1280, 1024),
         QRectF(-280, 28, 260, 240)},
    };
    for (const PlacementCase& c : cases)
        EXPECT_EQ(PetPanelPlacement::firstPlacement(c.frame, c.main), c.expected) << c.name;
}

TEST(PetPanelPlacementTest, TakesTheRootWidthAndTheScaledHeightFloorForEachSize) {
    struct SizeCase {
        int pixels;
        double narrowWidth;  // a small viewport: the root's minimum width
        double wideWidth;    // a viewport 400 wide
        double floor;
    };
    // All columns grow in step with the pixels. At 32 the wide width is 400 + 18 and at 64 it is
    // 400 + 36, while the floor doubles from 60 to 120.
    const SizeCase cases[] = {
        {32, 196, 418, 60}, {48, 294, 427, 90}, {64, 392, 436, 120}, {80, 490, 445, 150}, {128, 784, 472, 240},
    };
    for (const SizeCase& c : cases) {
        const PetSize size{PetSizePreset::custom, c.pixels};
        EXPECT_EQ(PetPanelPlacement::width(size, QSizeF(100, 100)), c.narrowWidth) << c.pixels;
        // From 80 pixels on the minimum beats the viewport: 490 is more than 445, so the wider
        // viewport changes nothing.
        EXPECT_EQ(PetPanelPlacement::width(size, QSizeF(400, 100)), std::max(c.narrowWidth, c.wideWidth)) << c.pixels;
        EXPECT_EQ(PetPanelPlacement::height(size, 10), c.floor) << c.pixels;
        EXPECT_EQ(PetPanelPlacement::height(size, 700), 700) << c.pixels;
    }
    // The 45 is the same surplus that turns a viewport of 400 into 445 at this size.
    EXPECT_EQ(PetPanelPlacement::reservedChrome(PetSize{PetSizePreset::custom, 80}), QSizeF(45, 225));
}

// In a y-up frame the origin is the bottom left corner, so the fallback is (100, 200). QRectF's
// own bottomLeft() would give y 600.
TEST(PetPanelPlacementTest, TheRestingCornerIsTheAnchorElseTheFramesBottomLeft) {
    EXPECT_EQ(PetPanelPlacement::restingCorner(QPointF(5, 6), QRectF(100, 200, 300, 400)), QPointF(5, 6));
    EXPECT_EQ(PetPanelPlacement::restingCorner(std::nullopt, QRectF(100, 200, 300, 400)), QPointF(100, 200));
}

}  // namespace
