// The ticker line: when it may scroll, where the scrolling row stands over time, and the widget's
// decision as its text, width and permission change.
#include <gtest/gtest.h>

#include "pet/views/rows/pet_ticker_line.h"
#include "support-app/manual_clock.h"

namespace {

// "x" ten times at 100/6 points is 100 points wide in the monospaced face.
const QString tickerLineText = QStringLiteral("xxxxxxxxxx");
// Each character advances 0.6 of the font size, here 10 points, so the widths and offsets expected
// below come out as round numbers.
constexpr double tickerLineSize = 100.0 / 6;

TEST(PetTickerLineTest, HoldsThenMovesTheTextWidthPlusTheGapEveryLoop) {
    struct OffsetCase {
        double seconds;
        double offset;
    };
    // The loop lasts (100 + 30) / 26 = 5 seconds after the 1.4-second hold.
    const OffsetCase cases[] = {{0, 0}, {1.4, 0}, {2.4, 26}, {3.9, 65}, {6.3, 127.4}, {6.9, 13}, {7.4, 26}, {-2, 0}};
    // After the hold the row moves 26 points a second and wraps at 130. At 6.9 seconds it has
    // moved 5.5 * 26 = 143, which wraps to 13; the hold is not repeated between loops. A negative
    // time counts as still holding.
    for (const OffsetCase& c : cases)
        EXPECT_NEAR(PetTickerLineRules::offset(c.seconds, tickerLineText, tickerLineSize, PetTicker::Face::mono),
                    c.offset, 1e-9)
            << c.seconds;
}

TEST(PetTickerLineTest, ScrollsOnlyWhenAllowedToMoveAndTooWide) {
    struct ScrollCase {
        double container;
        bool reduceMotion;
        bool active;
        bool scrolls;
    };
    // Measured rather than written as 100, so the case where text and container are equally wide
    // does not hang on rounding. Text that just fits must not scroll, nor may a line whose
    // container has no width yet.
    const double exact = PetTicker::width(tickerLineText, tickerLineSize, PetTicker::Face::mono);
    const ScrollCase cases[] = {{50, false, true, true}, {50, true, true, false}, {50, false, false, false},
                                {exact, false, true, false}, {0, false, true, false}, {150, false, true, false}};
    for (const ScrollCase& c : cases)
        EXPECT_EQ(PetTickerLineRules::scrolling(tickerLineText, tickerLineSize, c.container, PetTicker::Face::mono,
                                                c.reduceMotion, c.active),
                  c.scrolls)
            << c.container << c.reduceMotion << c.active;
    EXPECT_DOUBLE_EQ(PetTickerLineRules::lineHeight(12), 20.4);
}

TEST(PetTickerLineTest, LineSnapsBackWhenItsTextChangesOrItIsWidenedToFit) {
    ManualClock clock;
    PetTickerLineStyle style{tickerLineSize, Qt::black, PetTicker::Face::mono, KivType::Weight::semibold};
    TickerLine line(tickerLineText, style, false, true, clock, clock);
    // Half the text's width, so the line is too wide from the moment it is shown.
    line.resize(50, line.height());
    line.show();
    EXPECT_TRUE(line.isScrolling());
    clock.advance(2.4);
    EXPECT_NEAR(line.currentOffset(), 26, 1e-6);

    // The new text has as many characters and so the same width, which means the reset comes from
    // the change of text itself. The hold starts over too: without that, 4.8 seconds in all would
    // put the row at 88.4 instead of 26.
    line.setText(QStringLiteral("yyyyyyyyyy"));
    EXPECT_EQ(line.currentOffset(), 0);
    clock.advance(2.4);
    EXPECT_NEAR(line.currentOffset(), 26, 1e-6);

    line.resize(200, line.height());
    EXPECT_FALSE(line.isScrolling());
    EXPECT_EQ(line.currentOffset(), 0);
    // Nothing moves, so nothing is scheduled to redraw it.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(PetTickerLineTest, LineRebuiltInThePlaceOfOneThatJustWentRollsOn) {
    ManualClock clock;
    PetTickerLineStyle style{tickerLineSize, Qt::black, PetTicker::Face::mono, KivType::Weight::semibold};
    auto first = std::make_unique<TickerLine>(tickerLineText, style, false, true, clock, clock);
    first->resize(50, first->height());
    first->show();
    clock.advance(2.4);
    // The manual clock moves only when advanced, so no time passes between this line going and the
    // next one showing. That is what lets the new one carry on at 26 points instead of holding
    // again.
    first.reset();
    TickerLine rebuilt(tickerLineText, style, false, true, clock, clock);
    rebuilt.resize(50, rebuilt.height());
    rebuilt.show();
    EXPECT_NEAR(rebuilt.currentOffset(), 26, 1e-6);

    // A line shown long after the last one went starts by holding.
    rebuilt.hide();
    // The rebuilt line is still alive but hidden, so hiding counts as going just as deletion does.
    // Had the old run been carried on, the new line would stand at 104 points.
    clock.advance(3);
    TickerLine later(tickerLineText, style, false, true, clock, clock);
    later.resize(50, later.height());
    later.show();
    EXPECT_EQ(later.currentOffset(), 0);
}

TEST(PetTickerLineTest, InactiveLineNeverScrolls) {
    ManualClock clock;
    PetTickerLineStyle style{tickerLineSize, Qt::black, PetTicker::Face::mono, KivType::Weight::semibold};
    TickerLine line(tickerLineText, style, false, false, clock, clock);
    line.resize(50, line.height());
    line.show();
    EXPECT_FALSE(line.isScrolling());
    // Switching the line on starts the scroll without a new show or resize, and switching it off
    // must also drop the timer, or the clock would go on waking a still line.
    line.setActive(true);
    EXPECT_TRUE(line.isScrolling());
    line.setActive(false);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

}  // namespace
