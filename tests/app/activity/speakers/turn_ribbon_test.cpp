// The turn ribbon's slices, tints, hover and readout, and the confidence ramp's segments and label.
#include <gtest/gtest.h>

#include "activity/speakers/confidence_ramp.h"
#include "activity/speakers/turn_ribbon.h"
#include "support-app/printers.h"

namespace {

// One stretch of speech on the timeline, in milliseconds from the start of the meeting.
struct RibbonRun {
    const char* speaker;
    qint64 startMs;
    qint64 endMs;
};

// Builds the review through the JSON decoder, so the tests get the same kind of object the decoder
// gives its other callers. With the default duration of 0, the length of the ribbon comes from the
// runs. Speakers listed in asserted become entries under "voices", which is what makes them named
// for the tint test.
SpeakerReview ribbonReview(std::initializer_list<RibbonRun> runs, qint64 durationMs = 0,
                           std::initializer_list<const char*> asserted = {}) {
    JSONArray timeline;
    for (const RibbonRun& run : runs)
        timeline.append(JSONObject{{"speaker", run.speaker},
                                   {"startMs", JSONValue(run.startMs)},
                                   {"endMs", JSONValue(run.endMs)},
                                   {"segments", JSONValue(4)}});
    JSONArray voices;
    for (const char* label : asserted) voices.append(JSONObject{{"label", label}});
    return SpeakerReview::decode(JSONObject{{"sessionId", "s"},
                                            {"durationMs", JSONValue(durationMs)},
                                            {"timeline", timeline},
                                            {"voices", voices}})
        .value();
}

QStringList ribbonSpeakers(const QList<turn_ribbon::Column>& columns) {
    QStringList speakers;
    for (const turn_ribbon::Column& column : columns) speakers.append(column.speaker);
    return speakers;
}

// A width of 10 gives four slices, 2500 ms each over 10 s. In "majority" the second slice holds
// 500 ms of A and 1000 ms of B, so B wins. A silent slice repeats the one before it, or stays
// empty if there is none. With equal overlaps the earlier run wins. Runs are compared singly: A's
// two 300 ms runs lose to B's 400 ms.
TEST(TurnRibbonTest, eachSliceTakesTheRunThatCoversMostOfItOrTheSliceBefore) {
    const struct {
        const char* name;
        SpeakerReview review;
        QStringList speakers;
    } cases[] = {
        {"majority", ribbonReview({{"A", 0, 3000}, {"B", 3000, 4000}, {"C", 6000, 10000}}), {"A", "B", "C", "C"}},
        {"silence", ribbonReview({{"A", 0, 1000}, {"B", 9000, 10000}}), {"A", "A", "A", "B"}},
        {"late start", ribbonReview({{"A", 3000, 10000}}), {"", "A", "A", "A"}},
        {"longer meeting", ribbonReview({{"A", 0, 2000}, {"B", 2000, 4000}}, 10000), {"A", "B", "B", "B"}},
        {"equal overlaps", ribbonReview({{"A", 0, 1250}, {"B", 1250, 2500}, {"C", 2500, 10000}}),
         {"A", "C", "C", "C"}},
        {"runs not summed", ribbonReview({{"A", 0, 300}, {"B", 300, 700}, {"A", 700, 1000}, {"C", 2500, 10000}}),
         {"B", "C", "C", "C"}},
    };
    for (const auto& c : cases) {
        const QList<turn_ribbon::Column> columns = turn_ribbon::columns(c.review, 10);
        EXPECT_EQ(ribbonSpeakers(columns), c.speakers) << c.name;
    }
    const QList<turn_ribbon::Column> columns =
        turn_ribbon::columns(ribbonReview({{"A", 0, 3000}, {"B", 3000, 4000}, {"C", 6000, 10000}}), 10);
    // Checks the bounds as well as the speaker: the second slice has index 1 and spans 2500 to
    // 5000, not the extent of B's run.
    EXPECT_EQ(columns[1], (turn_ribbon::Column{1, "B", 2500, 5000}));
}

TEST(TurnRibbonTest, theSliceCountFollowsTheWidthUpToTwoHundred) {
    const SpeakerReview review = ribbonReview({{"A", 0, 7}}, 1000);
    const struct {
        double width;
        qsizetype count;
    } cases[] = {{0, 1}, {4.9, 1}, {5, 2}, {25, 10}, {26, 10}, {499, 199}, {500, 200}, {1000, 200},
                 {-3, 1}, {std::numeric_limits<double>::infinity(), 1}, {std::nan(""), 1}};
    for (const auto& c : cases) {
        const QList<turn_ribbon::Column> columns = turn_ribbon::columns(review, c.width);
        // Must stop the test on a wrong size, because first() and last() below need a list that is
        // not empty.
        ASSERT_EQ(columns.size(), c.count) << c.width;
        EXPECT_EQ(columns.first().startMs, 0);
        // The last slice ends exactly at the span even where 1000 ms does not divide evenly, as
        // with 199 slices.
        EXPECT_EQ(columns.last().endMs, 1000);
    }
    // Without runs there is nothing to draw, even though the meeting has a length.
    EXPECT_TRUE(turn_ribbon::columns(ribbonReview({}, 5000), 1000).isEmpty());
    // The span never drops to 0, even for a review with neither runs nor duration.
    EXPECT_EQ(turn_ribbon::spanMs(ribbonReview({})), 1);
    // The end of the last listed run counts, not the latest end: 100 is taken over 9000, and it
    // also beats the duration of 50.
    EXPECT_EQ(turn_ribbon::spanMs(ribbonReview({{"A", 0, 9000}, {"B", 0, 100}}, 50)), 100) << "the last run's end";
}

TEST(TurnRibbonTest, namedSpeakersTakePalettePositionsInOrderAndOthersAreFaint) {
    using turn_ribbon::Tint;
    // A and B have runs but are not among the asserted voices, so they appear in the order yet
    // keep the faint line tint.
    const SpeakerReview review = ribbonReview({{"A", 0, 1}, {"B", 1, 2}, {"C", 2, 3}, {"D", 3, 4}, {"E", 4, 5},
                                               {"F", 5, 6}},
                                              0, {"C", "D", "E", "F"});
    const QStringList order = turn_ribbon::speakerOrder(review);
    EXPECT_EQ(order, (QStringList{"A", "B", "C", "D", "E", "F"}));
    const Tint expected[] = {Tint::line, Tint::line, Tint::inkSoft, Tint::greenSoft, Tint::amberSoft, Tint::green};
    for (qsizetype index = 0; index < order.size(); ++index)
        EXPECT_EQ(turn_ribbon::tint(order[index], order, review), expected[index]) << order[index].toStdString();
    // An asserted speaker who is absent from the given order has no position and falls back to the
    // faint tint; so does the empty name of a slice before the first run.
    EXPECT_EQ(turn_ribbon::tint("C", {}, review), Tint::line);
    EXPECT_EQ(turn_ribbon::tint("", order, review), Tint::line);
}

// Seconds are cut, not rounded: 12,900 ms shows 12 and 59,999 ms shows 59. Anything shorter than a
// second, even a span whose end lies before its start, shows 1.
TEST(TurnRibbonTest, theReadoutGivesSegmentsAndWholeSecondsNeverUnderOne) {
    const struct {
        qint64 start;
        qint64 end;
        const char* text;
    } cases[] = {{0, 12900, "4 seg · 12s"}, {0, 400, "4 seg · 1s"}, {0, 59999, "4 seg · 59s"}, {500, 100, "4 seg · 1s"}};
    for (const auto& c : cases)
        EXPECT_EQ(turn_ribbon::readoutLength(SpeakerTimelineSpan{"A", c.start, c.end, 4, 0}), c.text);
}

TEST(TurnRibbonTest, hoverFollowsTheSliceUnderThePointerAndTheLegend) {
    // Plays the owner's side of the binding: the ribbon reads and writes it through the two
    // lambdas. They capture it by reference, so it is declared before the ribbon and outlives it.
    std::optional<SpeakerTimelineSpan> hovered;
    TurnRibbon ribbon(ribbonReview({{"A", 100, 3000}, {"B", 3000, 6000}, {"A", 6000, 10000}}),
                      HoveredSpanBinding{[&] { return hovered; }, [&](auto span) { hovered = span; }});
    // The width sets the slices, so it comes before any pointer call: 10 gives four slices of 2500
    // ms.
    ribbon.resize(10, 80);
    ribbon.pointerEnteredColumn(0);
    ASSERT_TRUE(hovered);
    EXPECT_EQ(hovered->index, 0) << "a slice before every run shows the first run";
    ribbon.pointerEnteredColumn(3);
    ribbon.pointerEnteredColumn(2);
    // A leave that arrives for slice 3 after slice 2 was entered must not clear the newer hover.
    ribbon.pointerLeftColumn(3);
    EXPECT_EQ(ribbon.hoveredColumn(), 2);
    // Hover goes by the slice's start and not by its largest overlap. Slice 2 spans 5000 to 7500,
    // where A covers 1500 ms and B only 1000 ms, yet the run shown is B's.
    EXPECT_EQ(hovered->index, 1) << "by start time: slice 2 starts at 5000, inside B";
    ribbon.pointerLeftColumn(2);
    EXPECT_FALSE(ribbon.hoveredColumn());
    EXPECT_FALSE(hovered);

    // The legend sets the shared span without any slice being hovered, so the two kinds of hover
    // stay distinct.
    ribbon.pointerEnteredLegend("B");
    EXPECT_EQ(hovered->index, 1);
    EXPECT_FALSE(ribbon.hoveredColumn());
    ribbon.pointerLeftLegend();
    EXPECT_FALSE(hovered);
}

// A segment is lit when its zero-based index is below ten times the score: 0.55 gives 5.5, which
// lights indexes 0 to 5, six in all. The lit count stays within 0 and 10, but the label keeps the
// raw number, such as 1.20 or -0.10. The unreliable flag hides even a score of 0.9.
TEST(ConfidenceRampTest, segmentsLightBelowTenTimesTheScoreAndTheLabelShowsIt) {
    const struct {
        std::optional<double> value;
        bool unreliable;
        int lit;
        const char* label;
    } cases[] = {{0.55, false, 6, "0.55"}, {0.5, false, 5, "0.50"},  {0.05, false, 1, "0.05"},
                 {0, false, 0, "0.00"},    {1.2, false, 10, "1.20"}, {-0.1, false, 0, "-0.10"},
                 {std::nullopt, false, 0, "—"}, {0.9, true, 0, "unreliable"}};
    for (const auto& c : cases) {
        EXPECT_EQ(confidence_ramp::litSegments(c.value, c.unreliable), c.lit) << c.label;
        EXPECT_EQ(confidence_ramp::label(c.value, c.unreliable), QString::fromUtf8(c.label));
    }
}

}  // namespace
