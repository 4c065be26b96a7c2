/*
 * Pins down when a label shown in another app's window counts as naming a wanted session title.
 * Two matchers are covered: one compares tab labels with the title directly, the other first takes
 * a leading status word off a sidebar label. Both lean on the same idea, that a label may be cut
 * short or decorated, so the tables pair each accepted form with a near miss.
 */
#include <gtest/gtest.h>

#include "jump/session_title_match.h"

namespace {

struct TitleMatchCase {
    const char* label;
    // The full session title that the label is held against.
    const char* want;
    bool matches;
};

class CursorTabLabel : public testing::TestWithParam<TitleMatchCase> {};

TEST_P(CursorTabLabel, NamesTheWantedSessionOnlyInTheFormsTheAppsShow) {
    const TitleMatchCase& row = GetParam();
    EXPECT_EQ(CursorAgentTabMatch::matches(QString::fromUtf8(row.label), QString::fromUtf8(row.want)), row.matches)
        << row.label << " / " << row.want;
}

// Either text may be the longer one, as long as the shorter begins it. The shorter must have at
// least eight characters, which even equal texts have to meet: "Add map" has seven and fails,
// "12345678" passes once its outer spaces are trimmed. A closing ellipsis is taken off, but a
// space before it counts, so "Fix the login flow " does not begin "Fix the login flow.". A status
// word is not removed here, hence the failing "Running" row.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorTabLabel,
    testing::Values(TitleMatchCase{"Add map", "Add map", false},
                    TitleMatchCase{"Chat title", "Fix the login flow", false},
                    TitleMatchCase{"Chat title. Fix the login flow", "Fix the login flow", true},
                    TitleMatchCase{"chat titleFix the login flow", "Fix the login flow", true},
                    TitleMatchCase{"FIX THE LOGIN FLOW", "fix the login flow", true},
                    TitleMatchCase{"Fix the login flo\u2026", "Fix the login flow on mobile", true},
                    TitleMatchCase{"Fix the login flow \u2026", "Fix the login flow.", false},
                    TitleMatchCase{"Fix the login flow", "Fix the login flow.", true},
                    TitleMatchCase{"Fix the login flow", "Fix the login flow on mobile", true},
                    TitleMatchCase{"Fix the login flow on mobile", "Fix the login flow", true},
                    TitleMatchCase{"\u2026login flow on mobile", "Fix the login flow on mobile", false},
                    TitleMatchCase{"Running Fix the login flow", "Fix the login flow", false},
                    // Eight user-perceived characters, each a letter and a combining accent.
                    TitleMatchCase{"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
                                   "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", true},
                    // Seven characters of sixteen UTF-16 units stay under the floor.
                    TitleMatchCase{"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600x",
                                   "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", false},
                    TitleMatchCase{"  12345678  ", "12345678", true},
                    TitleMatchCase{"  1234567  ", "1234567", false}));

TEST(ClaudeSidebarLabel, MatchesAfterOneStatusWordIsRemoved) {
    EXPECT_TRUE(ClaudeSessionRowMatch::matches(QStringLiteral("Running Fix the login flow"),
                                               QStringLiteral("Fix the login flow")));
    // A status of two words goes as one unit.
    EXPECT_TRUE(ClaudeSessionRowMatch::matches(QStringLiteral("Awaiting input Fix the login flow"),
                                               QStringLiteral("Fix the login flow")));
    // Only "Error" is removed, which leaves "Running Fix the login flow", and that does not begin
    // with the title.
    EXPECT_FALSE(ClaudeSessionRowMatch::matches(QStringLiteral("Error Running Fix the login flow"),
                                                QStringLiteral("Fix the login flow")));
}

// A status word standing alone is kept, so the shown label never becomes empty: "Idle" stays
// "Idle", while "idle Fix it" loses its first word whatever the case.
TEST(ClaudeSidebarLabel, DisplayLabelStripsAtMostOneStatusWordAndTrims) {
    const struct {
        const char* label;
        const char* shown;
    } rows[] = {
        {"Idle", "Idle"},
        {"  Unread response   Fix the login flow  ", "Fix the login flow"},
        {"Error Running Fix the login flow", "Running Fix the login flow"},
        {"idle Fix it", "Fix it"},
        {"Fix the login flow", "Fix the login flow"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ClaudeSessionRowMatch::displayLabel(QString::fromUtf8(row.label)), QString::fromUtf8(row.shown))
            << row.label;
}

}  // namespace
