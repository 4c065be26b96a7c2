// The texts and colours of a meeting's status pills, from the two values the speaker review gives.
#include <gtest/gtest.h>

#include "activity/meetings/library/meeting_status_pill_rules.h"
#include "support-app/printers.h"

namespace {

using PillTone = MeetingPillTone;

// Checks the pill rules without any widget: a table feeds pairs of review values to the rule
// function and compares the whole list, so texts, tones, number and order are tested together. A
// second test pins the palette.
struct PillCase {
    const char* name;
    bool isNew;
    std::optional<MeetingVoiceTag> tag;
    QList<MeetingStatusPill> pills;
};

}  // namespace

TEST(MeetingStatusPillRules, NewComesFirstThenReviewedOrTheVoicesLeftToName) {
    // No tag differs from a tag that counts zero: std::nullopt adds no pill, while
    // MeetingNeedsNames{0} gives "0 TO NAME".
    const PillCase cases[] = {
        {"nothing to show", false, std::nullopt, {}},
        {"new and reviewed", true, MeetingReviewed{}, {{"NEW", PillTone::amber}, {"REVIEWED", PillTone::green}}},
        {"new with two to name", true, MeetingNeedsNames{2}, {{"NEW", PillTone::amber}, {"2 TO NAME", PillTone::amber}}},
        {"one to name", false, MeetingNeedsNames{1}, {{"1 TO NAME", PillTone::amber}}},
        {"twelve to name, no grouping", false, MeetingNeedsNames{12}, {{"12 TO NAME", PillTone::amber}}},
        {"thousands stay ungrouped", false, MeetingNeedsNames{1200}, {{"1200 TO NAME", PillTone::amber}}},
        {"a zero count still reads", false, MeetingNeedsNames{0}, {{"0 TO NAME", PillTone::amber}}},
        {"a negative count keeps its sign", false, MeetingNeedsNames{-3}, {{"-3 TO NAME", PillTone::amber}}},
        {"reviewed alone", false, MeetingReviewed{}, {{"REVIEWED", PillTone::green}}},
        {"new alone", true, std::nullopt, {{"NEW", PillTone::amber}}},
    };
    // A failed row does not stop the rest, and its name is printed.
    for (const PillCase& entry : cases)
        EXPECT_EQ(meetingStatusPills(entry.isNew, entry.tag), entry.pills) << entry.name;
}

TEST(MeetingStatusPillRules, TheTonesAreTheFixedAmberAndGreen) {
    // Channels are compared exactly, without a tolerance, one for each tone in light and in dark.
    EXPECT_EQ(meetingPillColor(PillTone::amber).light().red, 0.79);
    EXPECT_EQ(meetingPillColor(PillTone::amber).dark().blue, 0.27);
    EXPECT_EQ(meetingPillColor(PillTone::green).light().green, 0.58);
    EXPECT_EQ(meetingPillColor(PillTone::green).dark().red, 0.20);
}
