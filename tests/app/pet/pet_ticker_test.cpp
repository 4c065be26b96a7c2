/*
 * Checks how wide a ticker's text is, when it must scroll, how long one loop takes and which fonts
 * do the measuring.
 */
#include <gtest/gtest.h>

#include "pet/views/rows/pet_ticker.h"

namespace {

// In the mono face each ASCII character counts as 0.6 of the size: 5 * 12 * 0.6 = 36. One accented
// letter is enough to have the whole text measured.
TEST(PetTickerTest, AsciiInMonoIsCountedAndOtherTextIsMeasured) {
    EXPECT_DOUBLE_EQ(PetTicker::width("hello", 12), 36);
    EXPECT_DOUBLE_EQ(PetTicker::width("", 12), 0);
    const double body = PetTicker::width("hello", 12, PetTicker::Face::body);
    EXPECT_EQ(body, PetTicker::measuredWidth("hello", 12, PetTicker::Face::body));
    EXPECT_EQ(body, std::ceil(body));
    const QString accented = QStringLiteral("h\u00e9llo");
    EXPECT_EQ(PetTicker::width(accented, 12), PetTicker::measuredWidth(accented, 12));
}

TEST(PetTickerTest, ScrollsOnlyWhenAPositiveContainerIsNarrowerThanTheText) {
    struct TickerScrollCase {
        QString text;
        double container;
        bool scrolls;
    };
    // The text is 36 wide, so a container of 36 still fits it and 35 does not.
    const TickerScrollCase cases[] = {
        {"hello", 0, false}, {"hello", -5, false}, {"hello", 36, false}, {"hello", 35, true}, {"", 10, false}};
    for (const TickerScrollCase& c : cases)
        EXPECT_EQ(PetTicker::scrolls(c.text, 12, c.container), c.scrolls) << c.container;
}

TEST(PetTickerTest, LoopMovesTextWidthPlusGapAtTwentySixPointsPerSecond) {
    // 100 points of text: "x" * 10 at size 100/6 gives 10 * (100/6) * 0.6 = 100.
    EXPECT_NEAR(PetTicker::loopDuration(QString(10, 'x'), 100.0 / 6), 5.0, 1e-9);
    // The gap is 30 points, so 100 points of text take 130 / 26 = 5 seconds and an empty text
    // still takes 30 / 26.
    EXPECT_NEAR(PetTicker::loopDuration("", 12), 30.0 / 26, 1e-9);
}

TEST(PetTickerTest, MeasuringUsesTheCarriedRegularFaces) {
    EXPECT_EQ(PetTicker::measuringFont(PetTicker::Face::mono, 12).family(), "JetBrains Mono");
    EXPECT_EQ(PetTicker::measuringFont(PetTicker::Face::body, 12).family(), "DM Sans");
    EXPECT_EQ(PetTicker::measuringFont(PetTicker::Face::body, 12).weight(), QFont::Normal);
}

}  // namespace
