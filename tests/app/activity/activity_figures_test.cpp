// The home cards' headlines and the shared number texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "activity/activity_figures.h"

namespace {

// Fixed, so the grouping commas expected below don't depend on the locale of the machine running
// the tests.
const QLocale english{QLocale::English, QLocale::UnitedStates};

// One row of the table: `arrange` changes only the facts that matter to it, and whatever it leaves
// alone keeps its default.
struct HomeMetricExample {
    const char* name;
    ActivitySection section;
    std::function<void(ActivityHomeFacts&)> arrange;
    const char* count;
    const char* unit;
};

}  // namespace

TEST(ActivityFiguresTest, HomeMetricRules) {
    const std::vector<HomeMetricExample> examples{
        {"messages empty", ActivitySection::messages, [](ActivityHomeFacts&) {}, "—", "REFRESH"},
        {"messages grouped", ActivitySection::messages, [](ActivityHomeFacts& f) { f.recentMessages = 1234; }, "1,234",
         "RECENT"},
        {"speakers empty", ActivitySection::speakers, [](ActivityHomeFacts&) {}, "—", "REFRESH"},
        {"speakers", ActivitySection::speakers, [](ActivityHomeFacts& f) { f.voiceDirectory = 4; }, "4", "ENROLLED"},
        // Without enrolled voices the card says what the Speakers section says, never a dash
        // beside "40 recent saved meetings · 20 still need names".
        {"speakers to name", ActivitySection::speakers,
         [](ActivityHomeFacts& f) {
             // Both counts are set to show which wins: the 20 still to name, not the 40 meetings.
             // The next row leaves the 20 out and falls back to 40.
             f.speakerMeetings = 40;
             f.meetingsNeedingNames = 20;
         },
         "20", "TO NAME"},
        {"speakers all named", ActivitySection::speakers, [](ActivityHomeFacts& f) { f.speakerMeetings = 40; }, "40",
         "MEETINGS"},
        {"meetings nothing", ActivitySection::meetings, [](ActivityHomeFacts&) {}, "—", "BY DAY"},
        {"meetings stored", ActivitySection::meetings, [](ActivityHomeFacts& f) { f.status.meetingLibraryCount = 5120; },
         "5,120", "STORED"},
        {"meetings month wins", ActivitySection::meetings,
         [](ActivityHomeFacts& f) {
             // The loaded month outranks the stored total, 12 over 5,120, and its title is put in
             // capitals as the unit.
             f.status.meetingLibraryCount = 5120;
             f.libraryMeetings = 12;
             f.libraryMonthTitle = QStringLiteral("March 2025");
         },
         "12", "MARCH 2025"},
        {"memories setup", ActivitySection::memories, [](ActivityHomeFacts&) {}, "—", "SETUP NEEDED"},
        {"memories to review wins", ActivitySection::memories,
         [](ActivityHomeFacts& f) {
             // Something to review is shown even while memory is marked unavailable, which would
             // otherwise leave the card asking for setup.
             f.status.learningToReview = 3;
             f.status.memoryAvailable = false;
         },
         "3", "TO REVIEW"},
        {"memories stored", ActivitySection::memories,
         [](ActivityHomeFacts& f) {
             // A known zero to review is passed over, so the card shows the 1,234 stored and not
             // "0 TO REVIEW".
             f.status.learningToReview = 0;
             f.status.memoryAvailable = true;
             f.status.memoryCount = 1234;
         },
         "1,234", "STORED"},
        {"threads absent", ActivitySection::threads, [](ActivityHomeFacts& f) { f.status.threadCount = 9; }, "—",
         "SETUP NEEDED"},
        {"threads false", ActivitySection::threads, [](ActivityHomeFacts& f) { f.status.threadsAvailable = false; }, "—",
         "SETUP NEEDED"},
        {"threads", ActivitySection::threads,
         [](ActivityHomeFacts& f) {
             // Once threads are available a zero is a real answer, "0" and no dash; in "threads
             // absent" even a count of 9 stays hidden because availability was never set.
             f.status.threadsAvailable = true;
             f.status.threadCount = 0;
         },
         "0", "TRACKED"},
        {"sessions", ActivitySection::sessions, [](ActivityHomeFacts& f) { f.claudeSessions = 2; }, "2", "LISTED"},
        {"tasks empty", ActivitySection::tasks, [](ActivityHomeFacts&) {}, "—", "REFRESH"},
        {"tasks", ActivitySection::tasks, [](ActivityHomeFacts& f) { f.tasks = 7; }, "7", "OPEN"},
    };
    for (const HomeMetricExample& example : examples) {
        // Built anew for each row, so no fact set by one example reaches the next.
        ActivityHomeFacts facts;
        example.arrange(facts);
        const ActivityHomeMetric metric = activityHomeMetric(example.section, facts, english);
        // EXPECT lets the remaining rows run after a mismatch, and the row's name tells which one
        // failed.
        EXPECT_EQ(metric.count, QString::fromUtf8(example.count)) << example.name;
        EXPECT_EQ(metric.unit, QString::fromUtf8(example.unit)) << example.name;
    }
}

TEST(ActivityFiguresTest, FormattedGroupsByLocale) {
    EXPECT_EQ(activityFormatted(1234567, english), QStringLiteral("1,234,567"));
    EXPECT_EQ(activityFormatted(-1234, english), QStringLiteral("-1,234"));
    EXPECT_EQ(activityFormatted(999, english), QStringLiteral("999"));
    // The same call with another locale groups with a dot, so the separator must come from the
    // argument.
    EXPECT_EQ(activityFormatted(1234, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1.234"));
}

TEST(ActivityFiguresTest, PercentRoundsHalfAwayFromZeroAndRefusesWhatCannotBeShown) {
    // 0.125 is exact in binary, so 12.5 is a true tie: rounding half to even would give 12. 1.5
    // shows that shares above one aren't capped here. 1e17 is finite, but its percentage, 1e19,
    // exceeds a signed 64-bit integer (about 9.2e18), and the largest double overflows to infinity
    // when multiplied by 100.
    const std::vector<std::pair<std::optional<double>, const char*>> examples{
        {std::nullopt, "—"},
        {0.0, "0%"},
        {0.125, "13%"},
        {-0.125, "-13%"},
        {0.5, "50%"},
        {0.994, "99%"},
        {1.0, "100%"},
        {1.5, "150%"},
        {std::numeric_limits<double>::quiet_NaN(), "—"},
        {std::numeric_limits<double>::infinity(), "—"},
        {-std::numeric_limits<double>::infinity(), "—"},
        {1e17, "—"},
        {-1e17, "—"},
        {std::numeric_limits<double>::max(), "—"},
    };
    // The -999 only labels a failure of the row without a value, where dereferencing the optional
    // would be undefined.
    for (const auto& [value, expected] : examples)
        EXPECT_EQ(activityPercent(value), QString::fromUtf8(expected)) << (value ? *value : -999);
}

TEST(ActivityFiguresTest, SourceSummaryKeepsTheTwoLargestPositiveSources) {
    using Sources = QMap<QString, qint64>;
    EXPECT_EQ(activitySourceSummary({}), QString());
    // Zero and negative counts are dropped before anything is chosen, so a map holding nothing
    // else reads like an empty one.
    EXPECT_EQ(activitySourceSummary(Sources{{"web", 0}, {"zoom", -2}}), QString());
    EXPECT_EQ(activitySourceSummary(Sources{{"zoom", 3}}), QStringLiteral("zoom 3"));
    // Phone and zoom tie at 3 for the second place, and the name that sorts first takes it.
    EXPECT_EQ(activitySourceSummary(Sources{{"glasses", 12}, {"zoom", 3}, {"phone", 3}, {"web", 0}}),
              QStringLiteral("glasses 12 · phone 3"));
    // The tie between a and b goes to a although b is written first: QMap orders by key, so
    // insertion order can't matter.
    EXPECT_EQ(activitySourceSummary(Sources{{"b", 2}, {"a", 2}, {"c", 5}}), QStringLiteral("c 5 · a 2"));
}

TEST(ActivityFiguresTest, ConfidenceShareOfObservedMatches) {
    using Counts = QMap<QString, qint64>;
    // With nothing observed there is no share to divide out, whatever the counts say, and the text
    // is a dash.
    EXPECT_FALSE(activityConfidenceShare(0, Counts{{"confident", 3}}));
    EXPECT_EQ(activityConfidenceValue(0, Counts{{"confident", 3}}), QStringLiteral("—"));
    EXPECT_DOUBLE_EQ(*activityConfidenceShare(4, Counts{{"confident", 3}}), 0.75);
    EXPECT_EQ(activityConfidenceValue(4, Counts{{"confident", 3}}), QStringLiteral("75%"));
    // Six confident out of four observed would be 1.5; the share stops at 1.0, a cap
    // activityPercent doesn't apply.
    EXPECT_DOUBLE_EQ(*activityConfidenceShare(4, Counts{{"confident", 6}}), 1.0);
    // Only "confident" counts toward the share, so six "likely" ones add nothing. The result is
    // "0%" and no dash, since four matches were observed.
    EXPECT_EQ(activityConfidenceValue(4, Counts{{"likely", 6}}), QStringLiteral("0%"));
}
