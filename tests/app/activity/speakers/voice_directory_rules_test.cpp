// The voice directory list's states, notices, row cells and spoken labels.
#include <gtest/gtest.h>

#include "activity/speakers/voice_directory_rules.h"

using namespace voice_directory;

namespace {

// Fixed so that grouped numbers such as 1,234 read the same on every machine. Calls that omit it
// use the default argument, which suffices where no number reaches a thousand.
const QLocale directoryEnglish(QLocale::English, QLocale::UnitedStates);

// The confident count is stored even when it is 0, so the rules must cope with a zero entry next
// to zero scored segments and not divide by them.
VoiceDirectoryPerson directoryPerson(qint64 segments, qint64 confident, std::optional<double> match) {
    VoiceDirectoryPerson person;
    person.name = QStringLiteral("Ada");
    person.observedMatchSegments = segments;
    person.reliabilityCounts.insert(QStringLiteral("confident"), confident);
    person.observedMatch = match;
    return person;
}

// The first argument says whether a load is running, the second whether the directory is empty.
// Voices already listed stay visible during a reload, since progress would hide them.
TEST(VoiceDirectoryRules, OnlyAnEmptyDirectoryShowsProgressWhileItLoads) {
    EXPECT_EQ(listState(true, true), ListState::loading);
    EXPECT_EQ(listState(true, false), ListState::list);
    EXPECT_EQ(listState(false, true), ListState::empty);
    EXPECT_EQ(listState(false, false), ListState::list);
}

TEST(VoiceDirectoryRules, TheEmptyStateExplainsAFailureOrHowToEnrol) {
    // Failed without a message: the text falls back to a fixed sentence, while a given message, as
    // in the check further down, is shown unchanged.
    const EmptyState silent = emptyState(true, std::nullopt);
    EXPECT_TRUE(silent.failed);
    EXPECT_EQ(silent.title, QStringLiteral("The voice directory could not be loaded."));
    EXPECT_EQ(silent.text, QStringLiteral("The helper did not answer."));
    EXPECT_EQ(silent.buttonTitle, QStringLiteral("Retry"));
    EXPECT_EQ(emptyState(true, QStringLiteral("Server stopped.")).text, QStringLiteral("Server stopped."));
    // The model's own text for an empty directory is not repeated here.
    const EmptyState plain = emptyState(false, QStringLiteral("No voice profiles are enrolled yet. Name…"));
    EXPECT_FALSE(plain.failed);
    EXPECT_EQ(plain.title, QStringLiteral("No voice profiles are enrolled yet."));
    EXPECT_EQ(plain.text, QStringLiteral("Voices the glasses did not recognize are held for 72 hours under Samples to "
                                         "review. Listen to one and name it to start a profile, or say \"enroll my "
                                         "voice\" on the glasses."));
    EXPECT_EQ(plain.buttonTitle, QStringLiteral("Open Samples to review"));
}

// The meeting count is passed before the segment count, but the sentence names the segments first:
// (1, 3) reads as 3 segments in 1 meeting. Meetings take the singular for one, segments do not.
// Numbers follow the locale.
TEST(VoiceDirectoryRules, NoticesPutTheErrorFirstAndCountUnidentifiedSpeech) {
    EXPECT_EQ(notices(std::nullopt, true, 1, 3, directoryEnglish),
              (QList<Notice>{{QStringLiteral("3 unidentified segments remain local to 1 meeting. They are not treated as one person."), false}}));
    // value(0) gives an empty notice when the list is empty, so a missing notice fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(notices(std::nullopt, true, 2, 1, directoryEnglish).value(0).text,
              QStringLiteral("1 unidentified segments remain local to 2 meetings. They are not treated as one person."));
    EXPECT_TRUE(notices(std::nullopt, true, 3, 1234, directoryEnglish).value(0).text.startsWith(QStringLiteral("1,234 ")));
    // With no meetings there is nothing to place the segments in, so even 50 of them raise no
    // notice.
    EXPECT_TRUE(notices(std::nullopt, true, 0, 50, directoryEnglish).isEmpty());
    // An unknown history state still allows the count, and the failed refresh takes the first
    // place and is marked stale.
    const QList<Notice> both = notices(QStringLiteral("Refresh failed."), std::nullopt, 1, 1, directoryEnglish);
    // Stops the test here if a notice is missing, since the lines below index both.
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0], (Notice{QStringLiteral("Refresh failed."), true}));
    EXPECT_FALSE(both[1].stale);
    // A server without the history route explains itself in the informational form.
    EXPECT_FALSE(notices(QStringLiteral("Update the Kiv server."), false, 0, 0, directoryEnglish).value(0).stale);
}

// The value is confident over scored segments: 2 of 9 is 22%, and 9 of 4 is capped at 100%. Fewer
// than 10 scored segments marks the basis thin, so 9 is thin and 10 is not. Without an average the
// detail says "not matched yet" and drops the mark, though the share stays. With no scored
// segments the average of 0.9 is not quoted either.
TEST(VoiceDirectoryRules, TheConfidenceCellMarksAThinBasisAndCapsTheShare) {
    const struct {
        qint64 segments;
        qint64 confident;
        std::optional<double> match;
        const char* value;
        const char* detail;
    } cases[] = {
        {9, 2, 0.71, "22%", "avg 0.71 · thin"},
        {10, 5, 0.71, "50%", "avg 0.71"},
        {4, 9, 0.5, "100%", "avg 0.50 · thin"},
        {5, 1, std::nullopt, "20%", "not matched yet"},
        {0, 0, 0.9, "—", "not matched yet"},
    };
    for (const auto& example : cases) {
        const QList<Cell> cells = rowCells(directoryPerson(example.segments, example.confident, example.match), true);
        // Confidence is the second cell; the value and the text below it are compared together.
        EXPECT_EQ(cells.value(1), (Cell{QString::fromUtf8(example.value), QString::fromUtf8(example.detail)}))
            << example.value << " " << example.detail;
    }
}

TEST(VoiceDirectoryRules, TheCellsShowReviewCountsAndHideHistoryTheServerLacks) {
    VoiceDirectoryPerson person = directoryPerson(0, 0, std::nullopt);
    person.embeddings = 1234;
    person.meetingCount = 4;
    person.reviewMeetingCount = 3;
    person.assertedSegments = 20;
    person.candidateSegments = 4;
    const QList<Cell> cells = rowCells(person, true, directoryEnglish);
    // The cells run as samples, confidence, meetings, attributed segments and last heard. Review
    // counts go below the confirmed figures and are not added in: 20 stays 20 with +4 beneath.
    EXPECT_EQ(cells, (QList<Cell>{{QStringLiteral("1,234"), {}},
                                  {QStringLiteral("—"), QStringLiteral("not matched yet")},
                                  {QStringLiteral("4"), QStringLiteral("3 review")},
                                  {QStringLiteral("20"), QStringLiteral("+4 review")},
                                  {QStringLiteral("Never"), {}}}));
    // Zero reviews must remove the small text altogether, not show "0 review".
    person.reviewMeetingCount = 0;
    person.candidateSegments = 0;
    person.lastSeen = QStringLiteral("2026-05-02 09:14");
    EXPECT_EQ(rowCells(person, true, directoryEnglish).value(2).sub, std::nullopt);
    EXPECT_EQ(rowCells(person, true, directoryEnglish).value(4).value, QStringLiteral("2026-05-02 09:14"));
    const QString dash = QStringLiteral("—");
    // The sample count survives without history, while the other four cells become dashes. The
    // hint to update stands once, in the confidence cell.
    EXPECT_EQ(rowCells(person, false, directoryEnglish),
              (QList<Cell>{{QStringLiteral("1,234"), {}}, {dash, QStringLiteral("update server")}, {dash, {}}, {dash, {}}, {dash, {}}}));
}

TEST(VoiceDirectoryRules, TheSourceLineLeadsWithTheLargestSources) {
    VoiceDirectoryPerson person;
    EXPECT_EQ(sourceLine(person), QStringLiteral("No recorded source"));
    // Two sources tie at 12, so the name decides and enroll goes before meeting.
    person.sources = {{QStringLiteral("meeting"), 12}, {QStringLiteral("enroll"), 12}, {QStringLiteral("import"), 0}};
    EXPECT_EQ(sourceLine(person), QStringLiteral("enroll 12 · meeting 12"));
    // A larger source takes the first place and the line still holds two, so meeting, the later of
    // the tied pair, drops out.
    person.sources.insert(QStringLiteral("held"), 20);
    EXPECT_EQ(sourceLine(person), QStringLiteral("held 20 · enroll 12"));
}

// The label is one sentence for a screen reader: no grouping, so 1234 has no comma, and fixed
// plurals, so one sample is still "1 training samples". The order is name, samples, confidence,
// then history.
TEST(VoiceDirectoryRules, TheSpokenLabelUsesPlainDigitsAndPlurals) {
    VoiceDirectoryPerson person = directoryPerson(0, 0, std::nullopt);
    person.embeddings = 1;
    person.assertedSegments = 1;
    person.meetingCount = 1;
    EXPECT_EQ(accessibilityLabel(person, true),
              QStringLiteral("Ada, 1 training samples, not matched in a meeting yet, 1 attributed segments in 1 meetings"));
    // Without history, one closing phrase replaces both the match part and the meeting part.
    EXPECT_EQ(accessibilityLabel(person, false),
              QStringLiteral("Ada, 1 training samples, cross-meeting history requires a server update"));
    // 2 of 9 gives 22 percent, the same rounding as in the confidence cell, and the label adds the
    // basis of 9 in words where the cell says thin.
    VoiceDirectoryPerson scored = directoryPerson(9, 2, 0.71);
    scored.embeddings = 1234;
    EXPECT_EQ(accessibilityLabel(scored, true),
              QStringLiteral("Ada, 1234 training samples, confidence 22 percent of 9 scored segments, average match "
                             "0.71, 0 attributed segments in 0 meetings"));
    // Scored segments without an average match are not read as a confidence.
    EXPECT_TRUE(accessibilityLabel(directoryPerson(5, 1, std::nullopt), true).contains(QStringLiteral("not matched in a meeting yet")));
}

// The search itself ignores blanks at the ends, but this text keeps them, so users see exactly
// what they entered.
TEST(VoiceDirectoryRules, TheNoMatchLineQuotesTheSearchAsTyped) {
    EXPECT_EQ(noMatchText(QStringLiteral("  zed ")), QStringLiteral("No voices match “  zed ”."));
}

TEST(VoiceDirectoryRules, TheHeaderColumnsShareTheRowsWidths) {
    // There are six columns, one more than the five cells that rowCells returns. A changed width
    // must be matched in the rows or headings and values drift apart.
    const QList<HeaderColumn> columns = headerColumns();
    // Stops on a wrong count, because the checks below index up to 5.
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns[0].width, 64);
    EXPECT_EQ(columns[1].width, 86);
    EXPECT_EQ(columns[2].width, 70);
    EXPECT_EQ(columns[3].width, 70);
    EXPECT_EQ(columns[4].width, 88);
    EXPECT_EQ(columns[5].width, 12);
    // The help text states the limit of 10 in words, so it has to change along with the rule that
    // marks a thin basis.
    EXPECT_TRUE(columns[1].help.endsWith(QStringLiteral("marked thin below 10 scored segments.")));
}

}  // namespace
