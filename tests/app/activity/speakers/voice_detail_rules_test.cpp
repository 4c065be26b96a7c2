// A voice's detail: durations, metric cards, the two information cards and its history rows.
#include <gtest/gtest.h>

#include "activity/speakers/voice_detail_rules.h"

using namespace voice_detail;

namespace {

// Fixed so that 1,234 keeps its comma on a machine with other regional settings.
const QLocale detailEnglish(QLocale::English, QLocale::UnitedStates);

VoiceDirectoryPerson detailPerson() {
    VoiceDirectoryPerson person;
    person.name = QStringLiteral("Ada");
    return person;
}

// Rounds to the nearest minute, halves upwards: 150,000 ms is 2.5 minutes and gives 3m. Rounding
// comes before the split into hours, so 3,570,000 ms, 59.5 minutes, becomes 1h 0m and not 60m. One
// millisecond is raised to 1m, while zero and negative values give 0m. Hours do not turn into
// days.
TEST(VoiceDetailRules, DurationsRoundToWholeMinutesAndNeverShowLessThanOne) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0m"},          {-5, "0m"},           {1, "1m"},           {29'999, "1m"},
        {90'000, "2m"},     {150'000, "3m"},      {3'569'999, "59m"},  {3'570'000, "1h 0m"},
        {5'400'000, "1h 30m"}, {86'400'000, "24h 0m"},
    };
    for (const auto& [milliseconds, text] : cases)
        EXPECT_EQ(formatDuration(milliseconds), QString::fromUtf8(text)) << milliseconds;
}

TEST(VoiceDetailRules, MetricCardsReadTheVoicesFiguresOrSayWhyNot) {
    VoiceDirectoryPerson person = detailPerson();
    person.observedMatch = 0.5;
    person.observedMatchSegments = 1234;
    // The confidence value is the share 617 / 1234 = 50%. The average match of 0.5 goes only into
    // the detail text, so the two agree here by choice of numbers.
    person.reliabilityCounts.insert(QStringLiteral("confident"), 617);
    person.assertedSegments = 40;
    person.meetingCount = 6;
    person.reviewMeetingCount = 3;
    person.lastSeen = QStringLiteral("2026-05-02");
    person.firstSeen = QStringLiteral("2025-11-30");
    // Comparing the whole list also fixes the order of the cards, which the index checks below
    // rely on.
    EXPECT_EQ(metricCards(person, true, detailEnglish),
              (QList<MetricCard>{{QStringLiteral("CONFIDENCE"), QStringLiteral("50%"), QStringLiteral("avg match 0.50 · 1,234 scored")},
                                 {QStringLiteral("ATTRIBUTED"), QStringLiteral("40"), QStringLiteral("segments")},
                                 {QStringLiteral("MEETINGS"), QStringLiteral("6"), QStringLiteral("3 need review")},
                                 {QStringLiteral("LAST HEARD"), QStringLiteral("2026-05-02"), QStringLiteral("since 2025-11-30")}}));

    VoiceDirectoryPerson unscored = detailPerson();
    unscored.observedMatch = 0.4;
    const QList<MetricCard> cards = metricCards(unscored, true, detailEnglish);
    // No share without a scored segment, though the average is still quoted.
    EXPECT_EQ(cards[0].value, QStringLiteral("—"));
    EXPECT_EQ(cards[0].detail, QStringLiteral("avg match 0.40 · 0 scored"));
    // With no meeting to review, the detail says "asserted" instead of a count.
    EXPECT_EQ(cards[2].detail, QStringLiteral("asserted"));
    EXPECT_EQ(cards[3], (MetricCard{QStringLiteral("LAST HEARD"), QStringLiteral("Never"), QStringLiteral("No occurrence")}));
    // With neither an average nor a scored segment, the detail changes to a sentence and quotes no
    // zeros.
    EXPECT_EQ(metricCards(detailPerson(), true, detailEnglish)[0].detail, QStringLiteral("Not matched yet"));

    const QString dash = QStringLiteral("—");
    // The same voice with all its figures filled in: missing history must hide them, and just the
    // first card asks for the server update.
    EXPECT_EQ(metricCards(person, false, detailEnglish),
              (QList<MetricCard>{{QStringLiteral("CONFIDENCE"), dash, QStringLiteral("Update server")},
                                 {QStringLiteral("ATTRIBUTED"), dash, QStringLiteral("History unavailable")},
                                 {QStringLiteral("MEETINGS"), dash, QStringLiteral("History unavailable")},
                                 {QStringLiteral("LAST HEARD"), dash, QStringLiteral("History unavailable")}}));
}

// Uppercase letters have lower code points than lowercase ones, so "Meeting" comes before "held"
// and "import". A sort that ignores case would put it last.
TEST(VoiceDetailRules, ProvenanceListsSourcesInCodePointOrderAndWarnsWhenCountsDisagree) {
    VoiceDirectoryPerson person = detailPerson();
    // A voice without sources still gets one line, and with the alignment flag at its default
    // there is no warning.
    EXPECT_EQ(provenanceCard(person),
              (InfoCard{QStringLiteral("Training provenance"), {QStringLiteral("No provenance recorded")}, std::nullopt}));
    // Entered in a different order from the expected one, and with a zero count, which is listed
    // all the same and takes the plural.
    person.sources = {{QStringLiteral("import"), 1}, {QStringLiteral("Meeting"), 4}, {QStringLiteral("held"), 0}};
    person.sourcesAligned = false;
    EXPECT_EQ(provenanceCard(person),
              (InfoCard{QStringLiteral("Training provenance"),
                        {QStringLiteral("Meeting: 4 samples"), QStringLiteral("held: 0 samples"), QStringLiteral("import: 1 sample")},
                        QStringLiteral("Sample and provenance counts do not align.")}));
}

// Candidates add both a line and a warning, so that unconfirmed speech is not taken for the
// voice's own. The speaking time uses the duration format: 5,400,000 ms is 90 minutes, shown as 1h
// 30m. The attributed line keeps its plural for 1.
TEST(VoiceDetailRules, EvidenceNeedsTheHistoryRouteAndWarnsAboutCandidates) {
    VoiceDirectoryPerson person = detailPerson();
    person.assertedSegments = 1;
    person.assertedSpeakingMs = 5'400'000;
    person.candidateSegments = 2;
    EXPECT_EQ(evidenceCard(person, true),
              (InfoCard{QStringLiteral("Observed evidence"),
                        {QStringLiteral("1 attributed segments"), QStringLiteral("1h 30m credited speaking time"),
                         QStringLiteral("2 candidate segments awaiting review")},
                        QStringLiteral("Candidates are not counted as confirmed identity.")}));
    // The candidates are still set here, yet without history the single explanation replaces the
    // lines and the warning goes too.
    EXPECT_EQ(evidenceCard(person, false),
              (InfoCard{QStringLiteral("Observed evidence"),
                        {QStringLiteral("Cross-meeting evidence requires the Voice Directory server route.")}, std::nullopt}));
    person.candidateSegments = 0;
    EXPECT_EQ(evidenceCard(person, true).warning, std::nullopt);
}

// Three states, two texts: only a definite false asks for an update, and an unknown state reads
// like an available history.
TEST(VoiceDetailRules, TheEmptyHistorySaysWhetherTheServerCanTell) {
    EXPECT_EQ(emptyHistoryText(false), QStringLiteral("Update the server to add meeting history."));
    EXPECT_EQ(emptyHistoryText(true), QStringLiteral("No attributed meeting appearances are available yet."));
    EXPECT_EQ(emptyHistoryText(std::nullopt), QStringLiteral("No attributed meeting appearances are available yet."));
}

// The mark takes the first that applies: human confirmation, pending review, then observed match.
// The test starts with both flags set and clears them one by one, so each step reveals the next
// mark; the order of the assignments matters.
TEST(VoiceDetailRules, AHistoryRowMarksHumanConfirmationAboveAPendingReview) {
    VoiceDirectoryAppearance appearance;
    appearance.sessionId = QStringLiteral("s1");
    appearance.title = QStringLiteral("Planning");
    appearance.date = QStringLiteral("2026-05-02");
    appearance.segments = 1;
    // 2.5 minutes, rounded up to 3m in the row. The match is not set yet, so its column shows a
    // dash.
    appearance.speakingMs = 150'000;
    appearance.confirmedByHuman = true;
    appearance.needsReview = true;
    EXPECT_EQ(historyRow(appearance), (HistoryRow{QStringLiteral("Planning"), QStringLiteral("2026-05-02 · 1 segments · 3m"),
                                                  QStringLiteral("—"), QStringLiteral("human confirmed"), true}));
    appearance.confirmedByHuman = false;
    // 82.5 percent, which is shown rounded up as 83%.
    appearance.observedMatch = 0.825;
    EXPECT_EQ(historyRow(appearance).mark, QStringLiteral("review"));
    EXPECT_EQ(historyRow(appearance).match, QStringLiteral("83%"));
    appearance.needsReview = false;
    EXPECT_EQ(historyRow(appearance).mark, QStringLiteral("observed match"));
}

}  // namespace
