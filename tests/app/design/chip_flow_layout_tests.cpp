// Chip flow geometry: where lines break, how big the container wants to be, and the Qt layout
// that places real widgets by it.
#include "design/layout/kiv_chip_flow_layout.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Gives nested braces a definite element type, so that {40, 20} is read as a size.
QList<QSizeF> chips(std::initializer_list<QSizeF> sizes)
{
    return QList<QSizeF>(sizes);
}

// One row of the table. A row without a width checks the size only, because placing needs bounds
// with a definite width.
struct FlowCase {
    const char *name;
    std::optional<double> width;
    QList<QSizeF> chips;
    double spacing;
    QSizeF size;
    QList<QPointF> corners; // placed in bounds (0, 0, width, 1000)
};

// The spacing counts between chips only, and a chip wraps when its trailing edge would pass the
// width. In the third row 40 + 7 + 40 = 87 fits, but adding 7 + 20 gives 114, so the last chip
// drops to y = 24 + 7 = 31. In the fourth row 46.5 + 7 + 46.5 is exactly 100 and stays. A given
// width is returned as it is, even when the chips are narrower or one of them overflows.
const FlowCase flowCases[] = {
    {"no chips, given width", 100.0, {}, 7, {100, 0}, {}},
    {"no chips, unspecified width", std::nullopt, {}, 7, {0, 0}, {}},
    {"third chip wraps", 100.0, chips({{40, 20}, {40, 24}, {20, 10}}), 7, {100, 24 + 7 + 10}, {{0, 0}, {47, 0}, {0, 31}}},
    {"trailing edge exactly on the width stays", 100.0, chips({{46.5, 20}, {46.5, 20}}), 7, {100, 20}, {{0, 0}, {53.5, 0}}},
    {"zero width puts every chip on its own line", 0.0, chips({{30, 10}, {30, 10}, {30, 10}}), 8, {0, 46},
     {{0, 0}, {0, 18}, {0, 36}}},
    {"too wide a chip sits alone and overflows", 100.0, chips({{30, 10}, {150, 12}, {30, 10}}), 7, {100, 10 + 7 + 12 + 7 + 10},
     {{0, 0}, {0, 17}, {0, 36}}},
    {"line height is the tallest chip", 200.0, chips({{50, 20}, {50, 28}, {120, 10}}), 7, {200, 28 + 7 + 10},
     {{0, 0}, {57, 0}, {0, 35}}},
};

TEST(ChipFlowLayoutTest, SizesAndPlacementsFollowTheWrapRules)
{
    for (const FlowCase &flow : flowCases) {
        SCOPED_TRACE(flow.name);
        EXPECT_EQ(ChipFlowLayout::sizeThatFits(flow.width, flow.chips, flow.spacing), flow.size);
        if (flow.width) {
            // The height of 1000 is more than any row needs, so the width alone decides the
            // breaks.
            const QRectF bounds(0, 0, *flow.width, 1000);
            EXPECT_EQ(ChipFlowLayout::placements(bounds, flow.chips, flow.spacing), flow.corners);
        }
    }
}

TEST(ChipFlowLayoutTest, AnUnspecifiedWidthPutsEveryChipOnOneLine)
{
    const QList<QSizeF> sizes = chips({{40, 20}, {40, 24}, {20, 10}});
    EXPECT_EQ(ChipFlowLayout::sizeThatFits(std::nullopt, sizes, 7), QSizeF(40 + 7 + 40 + 7 + 20, 24));
}

TEST(ChipFlowLayoutTest, PlacementStartsAtTheBoundsOrigin)
{
    const QList<QPointF> corners =
        ChipFlowLayout::placements(QRectF(10, 20, 100, 50), chips({{40, 20}, {40, 20}, {20, 20}}), 7);
    // Corners are in the coordinates of the bounds, not relative to them. The second chip starts
    // at 10 + 40 + 7 = 57; the third would end 114 from the left edge, past the 100 available, so
    // it starts a line at 20 + 20 + 7 = 47.
    EXPECT_EQ(corners, (QList<QPointF>{{10, 20}, {57, 20}, {10, 47}}));
}

TEST(ChipFlowLayoutTest, SizingAndPlacingBreakBeforeTheSameChips)
{
    // Fractional sizes make the test sensitive to the two functions adding up a line differently.
    const QList<QSizeF> sizes = chips({{33.3, 10}, {21.7, 12}, {45.1, 9}, {12.9, 10}, {60.2, 11}, {18.4, 10}});
    for (const double width : {50.0, 73.4, 100.0, 101.7, 140.0}) {
        SCOPED_TRACE(width);
        const QList<QPointF> corners = ChipFlowLayout::placements(QRectF(0, 0, width, 500), sizes, 7);
        // The bottom of the flow is the top of the last line plus the tallest chip on it; the
        // chips of that line are those sharing the last corner's y. At width 140 the first four
        // chips take 134, so the last two start at 12 + 7 = 19 and the bottom is 19 + 11 = 30.
        const double bottom = corners.last().y() + [&] {
            double tallest = 0;
            for (qsizetype index = 0; index < sizes.size(); ++index) {
                if (corners.at(index).y() == corners.last().y()) {
                    tallest = std::max(tallest, sizes.at(index).height());
                }
            }
            return tallest;
        }();
        EXPECT_DOUBLE_EQ(ChipFlowLayout::sizeThatFits(width, sizes, 7).height(), bottom);
    }
}

// A widget whose size hint depends on neither font nor style, so the expected geometry can be
// written as exact numbers.
class FixedChip : public QWidget {
public:
    explicit FixedChip(QSize size) : size_(size) {}
    QSize sizeHint() const override { return size_; }

private:
    QSize size_;
};

TEST(ChipFlowLayoutTest, TheQtLayoutPlacesWidgetsAtTheirIdealSizeAndSkipsHiddenOnes)
{
    QWidget container;
    auto *layout = new ChipFlowLayout(&container, 8);
    auto *first = new FixedChip({40, 20});
    // Large enough to upset every expected size below if it were counted.
    auto *hidden = new FixedChip({500, 500});
    auto *second = new FixedChip({40, 24});
    auto *third = new FixedChip({30, 10});
    for (QWidget *chip : QList<QWidget *>{first, hidden, second, third}) {
        layout->addWidget(chip);
    }
    // The container is never shown, so no chip is visible on screen. Only the one hidden
    // explicitly may be left out.
    hidden->hide();

    EXPECT_TRUE(layout->hasHeightForWidth());
    // 40 + 8 + 40 = 88 fits in 100, but another 8 + 30 makes 126, so the third chip takes a second
    // line.
    EXPECT_EQ(layout->heightForWidth(100), 24 + 8 + 10);
    EXPECT_EQ(layout->sizeHint(), QSize(40 + 8 + 40 + 8 + 30, 24));
    // The minimum is the widest and the tallest of the chips that count: enough for any one of
    // them alone.
    EXPECT_EQ(layout->minimumSize(), QSize(40, 24));

    layout->setGeometry(QRect(0, 0, 100, 60));
    EXPECT_EQ(first->geometry(), QRect(0, 0, 40, 20));
    EXPECT_EQ(second->geometry(), QRect(48, 0, 40, 24));
    EXPECT_EQ(third->geometry(), QRect(0, 32, 30, 10));
}

TEST(ChipFlowLayoutTest, ARightToLeftLayoutFlowsFromTheRightEdge)
{
    QWidget container;
    container.setLayoutDirection(Qt::RightToLeft);
    auto *layout = new ChipFlowLayout(&container, 7);
    auto *chip = new FixedChip({40, 20});
    layout->addWidget(chip);
    layout->setGeometry(QRect(0, 0, 100, 20));
    // The flow is mirrored within the rectangle: the left edge is 100 - 40 = 60.
    EXPECT_EQ(chip->geometry(), QRect(60, 0, 40, 20));
}

TEST(ChipFlowLayoutTest, ANarrowerMaximumWidthWrapsAtTheWidgetsWidth)
{
    QWidget container;
    container.setMaximumWidth(50);
    auto *layout = new ChipFlowLayout(&container, 7);
    layout->addWidget(new FixedChip({40, 20}));
    layout->addWidget(new FixedChip({40, 20}));
    // The 400 asked for is capped at the container's maximum of 50. Two chips need 40 + 7 + 40 =
    // 87, so they take two lines, 47 high; without the cap the answer would be 20.
    EXPECT_EQ(layout->heightForWidth(400), 20 + 7 + 20);
}

} // namespace
