// Searching the voice directory and its six orders.
#include <gtest/gtest.h>

#include "activity/speakers/visible_voices.h"

namespace {

VoiceDirectoryPerson sortVoice(const QString& name) {
    VoiceDirectoryPerson person;
    person.name = name;
    return person;
}

// A voice without scored segments gets no "confident" entry at all, so the rank is tested with the
// key missing and not just zero.
VoiceDirectoryPerson scoredVoice(const QString& name, qint64 segments, qint64 confident) {
    VoiceDirectoryPerson person = sortVoice(name);
    person.observedMatchSegments = segments;
    if (segments > 0) person.reliabilityCounts.insert(QStringLiteral("confident"), confident);
    return person;
}

// Returns only the names, in the order shown; the empty default search keeps the whole directory.
QStringList sortedNames(const QList<VoiceDirectoryPerson>& directory, VoiceDirectorySort sort,
                        const QString& search = {}) {
    QStringList names;
    for (const VoiceDirectoryPerson& person : visibleVoices(directory, search, sort)) names.append(person.name);
    return names;
}

TEST(VisibleVoices, EachOrderTriesItsKeysBeforeTheName) {
    VoiceDirectoryPerson pending = sortVoice("Pending");
    pending.reviewMeetingCount = 1;
    pending.meetingCount = 1;
    // With 50 meetings but nothing to review, Busy leads the meetings order and comes last in the
    // attention order.
    VoiceDirectoryPerson busy = sortVoice("Busy");
    busy.meetingCount = 50;
    // No reviews and just 3 meetings, so only the unaligned sources can lift this voice above
    // Busy.
    VoiceDirectoryPerson misaligned = sortVoice("Misaligned");
    misaligned.sourcesAligned = false;
    misaligned.meetingCount = 3;
    VoiceDirectoryPerson twice = sortVoice("Twice");
    twice.reviewMeetingCount = 2;
    VoiceDirectoryPerson recent = sortVoice("Recent");
    recent.lastSeen = QStringLiteral("2026-05-02");
    // The lowercase name shows that case is ignored where names decide, and the 9 samples put this
    // voice first in the samples order.
    VoiceDirectoryPerson older = sortVoice("older");
    older.lastSeen = QStringLiteral("2026-01-09");
    older.embeddings = 9;

    struct Case {
        QList<VoiceDirectoryPerson> directory;
        VoiceDirectorySort sort;
        QStringList order;
    };
    // The second confidence case is the least obvious. Low is 4/10 and Wide 8/20, both 40 percent,
    // and the larger basis goes first, although Low precedes Wide by name. High, at 70 percent,
    // comes last: within a tier the weaker share leads. Voices never seen follow the dated ones in
    // the recent order.
    const QList<Case> cases{
        {{busy, pending, misaligned, twice}, VoiceDirectorySort::attention, {"Twice", "Pending", "Misaligned", "Busy"}},
        {{sortVoice("Zed"), sortVoice("amy"), older, recent}, VoiceDirectorySort::recent, {"Recent", "older", "amy", "Zed"}},
        {{pending, busy, misaligned}, VoiceDirectorySort::meetings, {"Busy", "Misaligned", "Pending"}},
        {{sortVoice("Bo"), older, sortVoice("al")}, VoiceDirectorySort::samples, {"older", "al", "Bo"}},
        {{scoredVoice("Thin", 9, 1), scoredVoice("Never", 0, 0), scoredVoice("Solid", 12, 11)},
         VoiceDirectorySort::confidence, {"Solid", "Thin", "Never"}},
        {{scoredVoice("High", 10, 7), scoredVoice("Low", 10, 4), scoredVoice("Wide", 20, 8)},
         VoiceDirectorySort::confidence, {"Wide", "Low", "High"}},
        {{sortVoice("Banana"), sortVoice("apple"), sortVoice("Cherry")}, VoiceDirectorySort::name,
         {"apple", "Banana", "Cherry"}},
    };
    for (const Case& item : cases) EXPECT_EQ(sortedNames(item.directory, item.sort), item.order) << int(item.sort);
}

// The tier depends on the number of scored segments and not on the share: 12 is solid, 9 is thin,
// 0 has no score. More confident segments than scored ones, 30 of 12, would give 2.5 and is
// capped.
TEST(VisibleVoices, ConfidenceRanksBySolidThenThinBasisThenNoScore) {
    EXPECT_EQ(confidenceRank(scoredVoice("a", 12, 30)).tier, 0);
    EXPECT_EQ(confidenceRank(scoredVoice("a", 12, 30)).share, 1.0) << "capped at one";
    EXPECT_EQ(confidenceRank(scoredVoice("a", 9, 3)).tier, 1);
    EXPECT_EQ(confidenceRank(scoredVoice("a", 0, 0)).tier, 2);
    EXPECT_EQ(confidenceRank(scoredVoice("a", 0, 0)).share, std::nullopt);
    // Scored but never confident is a real share of zero, distinct from the missing share above.
    EXPECT_EQ(confidenceShare(scoredVoice("a", 4, 0)), 0.0);
}

TEST(VisibleVoices, SearchMatchesNamesThenSourcesIgnoringCase) {
    VoiceDirectoryPerson ada = sortVoice("ada lovelace");
    VoiceDirectoryPerson bo = sortVoice("Bo");
    bo.sources.insert(QStringLiteral("Glasses-Enrol"), 3);
    const QList<VoiceDirectoryPerson> directory{ada, bo};
    // The search is trimmed first, so blanks and a newline alone match everyone. "enrol" finds Bo
    // through part of a source name, in another case.
    const QList<std::pair<QString, QStringList>> cases{
        {"   \n", {"ada lovelace", "Bo"}},
        {"  ADA ", {"ada lovelace"}},
        {"enrol", {"Bo"}},
        {"nobody", {}},
    };
    for (const auto& [search, names] : cases)
        EXPECT_EQ(sortedNames(directory, VoiceDirectorySort::name, search), names) << search.toStdString();
}

}  // namespace
