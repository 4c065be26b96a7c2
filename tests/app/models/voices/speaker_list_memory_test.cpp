// The speaker list memory: seeding and the "new" mark, visits, tags and ranks, the three orders
// of the inbox with the hide-reviewed filter, the next meeting to review, and the stored form.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "models/voices/speaker_list_memory.h"
#include "support-app/printers.h"

namespace {

// The defaults give meetings the same date, no time and the same title, so a test spells out only
// the fields that its ordering turns on.
ReviewableMeeting memoryMeeting(const char* id, const char* date = "2026-03-02", const char* time = "",
                                const char* title = "Meeting") {
    ReviewableMeeting meeting;
    meeting.sessionId = QString::fromUtf8(id);
    meeting.date = QString::fromUtf8(date);
    meeting.time = QString::fromUtf8(time);
    meeting.title = QString::fromUtf8(title);
    return meeting;
}

// Takes the meeting by value and returns the altered copy, so it can wrap memoryMeeting inside an
// initializer list. Passing std::nullopt stands for a row in which the server left the field out.
ReviewableMeeting withVoices(ReviewableMeeting meeting, std::optional<qint64> unattributed,
                             std::optional<bool> touched) {
    meeting.unattributedVoices = unattributed;
    meeting.humanTouched = touched;
    return meeting;
}

QStringList memoryIds(const QList<ReviewableMeeting>& meetings) {
    QStringList ids;
    for (const ReviewableMeeting& meeting : meetings) ids.append(meeting.sessionId);
    return ids;
}

// An empty list does not count as seeding, so the memory stays open for the first real one. That
// list, A and B, becomes the acknowledged baseline. The later call with C changes nothing, and
// exactly that makes C new: were it added, no meeting could show up as new.
TEST(SpeakerListMemory, theFirstNonEmptySeedingDecidesWhichMeetingsAreNew) {
    SpeakerListMemory memory;
    memory.seedIfEmpty({});
    EXPECT_FALSE(memory.isNew(QStringLiteral("A"))) << "nothing is new before the first seeding";
    memory.seedIfEmpty({QStringLiteral("A"), QStringLiteral("B")});
    memory.seedIfEmpty({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(memory.acknowledged, (QStringList{"A", "B"}));
    EXPECT_FALSE(memory.isNew(QStringLiteral("B")));
    EXPECT_TRUE(memory.isNew(QStringLiteral("C")));
    // Opening a meeting acknowledges it, which is what clears the mark.
    memory.markOpened(QStringLiteral("C"));
    EXPECT_FALSE(memory.isNew(QStringLiteral("C")));
}

// Opening X fills the acknowledged list, so the seeding that follows finds it non-empty and is
// ignored. A therefore counts as new although it was in the first listing.
TEST(SpeakerListMemory, openingBeforeAnyListingSeedsWithThatMeetingAlone) {
    SpeakerListMemory memory;
    memory.markOpened(QStringLiteral("X"));
    memory.seedIfEmpty({QStringLiteral("A")});
    EXPECT_EQ(memory.acknowledged, QStringList{"X"});
    EXPECT_TRUE(memory.isNew(QStringLiteral("A")));
    const SpeakerListMemory before = memory;
    // Opening the same meeting again must leave the memory equal to its earlier copy, so neither
    // list may gather duplicates.
    memory.markOpened(QStringLiteral("X"));
    EXPECT_EQ(memory, before);
    // Recording a visit does the work of markOpened as well: Y enters both lists without a
    // separate call. The stored visit is flagged as touched by a person, though the caller passes
    // only the two counts.
    memory.recordVisit(QStringLiteral("Y"), 3, 1);
    EXPECT_EQ(memory.acknowledged, (QStringList{"X", "Y"}));
    EXPECT_EQ(memory.opened, (QStringList{"X", "Y"}));
    EXPECT_EQ(memory.visits.value(QStringLiteral("Y")), (SpeakerListMemory::Visit{3, 1, true}));
}

TEST(SpeakerListMemory, tagsAndRanksFollowTheRowUntilAVisitIsRecorded) {
    struct Case {
        std::optional<qint64> unattributed;
        std::optional<bool> touched;
        std::optional<qint64> visitLeft;
        bool isNew;
        std::optional<MeetingVoiceTag> tag;
        int rank;
    };
    // A recorded visit outranks the row: with 2 unattributed voices in the row, a visit that left
    // 0 gives the reviewed tag and rank 3, and one that left 1 asks for 1 name. Without a visit
    // the row decides, and 0 voices means reviewed only when the touched flag is true. A count of
    // -1 gives no tag. Untagged meetings rank 1 when new and 2 otherwise, between those needing
    // names and those reviewed.
    const Case cases[] = {
        {2, true, std::nullopt, false, MeetingNeedsNames{2}, 0},
        {2, true, 0, false, MeetingReviewed{}, 3},
        {2, true, 1, false, MeetingNeedsNames{1}, 0},
        {std::nullopt, std::nullopt, std::nullopt, true, std::nullopt, 1},
        {std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, 2},
        {0, false, std::nullopt, false, std::nullopt, 2},
        {0, std::nullopt, std::nullopt, false, std::nullopt, 2},
        {0, true, std::nullopt, false, MeetingReviewed{}, 3},
        {-1, true, std::nullopt, false, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SpeakerListMemory memory;
        // Seeding with an unrelated id comes first because an unseeded memory calls nothing new,
        // and the row that expects a new meeting would then get rank 2.
        memory.seedIfEmpty({QStringLiteral("other")});
        if (!c.isNew) memory.markOpened(QStringLiteral("M"));
        if (c.visitLeft) memory.recordVisit(QStringLiteral("M"), 4, *c.visitLeft);
        const ReviewableMeeting meeting = withVoices(memoryMeeting("M"), c.unattributed, c.touched);
        // The -9 in the failure message stands for an absent count; it differs from the counts in
        // the table, including -1.
        EXPECT_EQ(memory.voiceTag(meeting), c.tag) << c.unattributed.value_or(-9);
        EXPECT_EQ(memory.reviewRank(meeting), c.rank) << c.unattributed.value_or(-9);
    }
}

// This overload gets only an id, so there is no row to fall back on and without a visit there is
// no tag. The second visit replaces the first: the 2 voices left turn into 0, and the tag into
// reviewed.
TEST(SpeakerListMemory, theTagOfAnUnlistedMeetingComesFromItsVisitAlone) {
    SpeakerListMemory memory;
    EXPECT_EQ(memory.voiceTag(QStringLiteral("M")), std::nullopt);
    memory.recordVisit(QStringLiteral("M"), 3, 2);
    EXPECT_EQ(memory.voiceTag(QStringLiteral("M")), MeetingVoiceTag(MeetingNeedsNames{2}));
    memory.recordVisit(QStringLiteral("M"), 3, 0);
    EXPECT_EQ(memory.voiceTag(QStringLiteral("M")), MeetingVoiceTag(MeetingReviewed{}));
}

TEST(SpeakerListMemory, rankedOrdersByRankThenLaterDateThenTitleAsFileNames) {
    SpeakerListMemory memory;
    // Leaves out e, which makes it the only new meeting.
    memory.seedIfEmpty({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    const QList<ReviewableMeeting> meetings{
        memoryMeeting("a", "2026-03-02", "", "Meeting 10"),
        memoryMeeting("b", "2026-03-02", "", "meeting 9"),
        memoryMeeting("c", "2026-03-03", "", "Z"),
        withVoices(memoryMeeting("d", "2026-01-01"), 1, false),
        memoryMeeting("e", "2025-01-01"),
    };
    // d leads because it needs a name, and e follows as new in spite of the oldest date. The other
    // three share a rank: c has the later date, and b precedes a because titles compare without
    // regard to case and with digits read as numbers, 9 before 10. Plain text order would put
    // "Meeting 10" first.
    EXPECT_EQ(memoryIds(memory.ranked(meetings)), (QStringList{"d", "e", "c", "b", "a"}));
}

TEST(SpeakerListMemory, chronologicalComparesClockTimesByValueAndPutsMissingTimesLast) {
    struct Case {
        bool newestFirst;
        QList<ReviewableMeeting> meetings;
        QStringList expected;
    };
    const QList<ReviewableMeeting> day{
        memoryMeeting("nine", "2026-03-02", "09:00"), memoryMeeting("none", "2026-03-02", ""),
        memoryMeeting("late", "2026-03-02", "17:30"), memoryMeeting("before", "2026-03-01", "08:00"),
    };
    // As text, "9:05" would sort after "13:02"; by value it comes first. "noon" is no clock time
    // and sorts after the real times.
    const QList<ReviewableMeeting> unpadded{
        memoryMeeting("one", "2026-03-02", "13:02"), memoryMeeting("nine", "2026-03-02", "9:05"),
        memoryMeeting("text", "2026-03-02", "noon"), memoryMeeting("none", "2026-03-02", ""),
    };
    const QList<ReviewableMeeting> sameTime{
        memoryMeeting("ten", "2026-03-02", "9:05", "Meeting 10"),
        memoryMeeting("nine", "2026-03-02", "9:05", "meeting 9"),
    };
    // Reversing the direction reverses dates and times, but not everything. A meeting without a
    // time stays last within its own day, so "none" still precedes "before" when the newest come
    // first. Titles that break a tie keep their rising order both ways, with 9 ahead of 10.
    const Case cases[] = {
        {true, day, {"late", "nine", "none", "before"}},
        {false, day, {"before", "nine", "late", "none"}},
        {false, unpadded, {"nine", "one", "text", "none"}},
        {true, unpadded, {"text", "one", "nine", "none"}},
        {true, sameTime, {"nine", "ten"}},
        {false, sameTime, {"nine", "ten"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memoryIds(SpeakerListMemory::chronological(c.meetings, c.newestFirst)), c.expected)
            << c.expected.join(',').toStdString();
}

TEST(SpeakerListMemory, visibleOrdersThenDropsOnlyReviewedMeetingsWhenAsked) {
    SpeakerListMemory memory;
    memory.recordVisit(QStringLiteral("done"), 2, 0);
    const QList<ReviewableMeeting> meetings{
        memoryMeeting("done", "2026-03-03"),
        withVoices(memoryMeeting("needs", "2026-03-01"), 2, false),
        memoryMeeting("plain", "2026-03-02"),
    };
    // Without a sort argument the review priority applies, so "done" comes last although its date
    // is the latest.
    EXPECT_EQ(memoryIds(memory.visible(meetings, false)), (QStringList{"needs", "plain", "done"}));
    // Only the reviewed tag hides a meeting. "plain" has no tag and stays, since nothing says that
    // it was reviewed.
    EXPECT_EQ(memoryIds(memory.visible(meetings, true)), (QStringList{"needs", "plain"}));
    EXPECT_EQ(memoryIds(memory.visible(meetings, true, MeetingReviewSort::newest)), (QStringList{"plain", "needs"}));
    EXPECT_EQ(memoryIds(memory.visible(meetings, false, MeetingReviewSort::oldest)),
              (QStringList{"needs", "plain", "done"}));
}

TEST(SpeakerListMemory, nextUnnamedWalksTheCandidatesAndWrapsRound) {
    SpeakerListMemory memory;
    // With no voices left unnamed, R is reviewed and so is no candidate, even though it has the
    // latest date.
    memory.recordVisit(QStringLiteral("R"), 2, 0);
    const QList<ReviewableMeeting> three{
        memoryMeeting("A", "2026-03-03"), memoryMeeting("B", "2026-03-02"), memoryMeeting("C", "2026-03-01"),
        memoryMeeting("R", "2026-03-04"),
    };
    const QList<ReviewableMeeting> one{memoryMeeting("A"), memoryMeeting("R")};
    struct Case {
        const char* after;
        const QList<ReviewableMeeting>* meetings;
        std::optional<QString> expected;
    };
    // The candidates of the longer list are A, B and C. After B comes C, and after C the walk
    // wraps to A. An id that is not among the candidates, whether reviewed like R or no longer
    // listed, starts at the first one. When the only candidate is the meeting just left, there is
    // no next one, so the walk does not offer A after A.
    const Case cases[] = {
        {"B", &three, QStringLiteral("C")}, {"C", &three, QStringLiteral("A")}, {"R", &three, QStringLiteral("A")},
        {"gone", &three, QStringLiteral("A")}, {"A", &one, std::nullopt},   {"R", &one, QStringLiteral("A")},
    };
    for (const Case& c : cases) {
        const std::optional<ReviewableMeeting> next = memory.nextUnnamed(QString::fromUtf8(c.after), *c.meetings);
        EXPECT_EQ(next ? std::optional(next->sessionId) : std::nullopt, c.expected) << c.after;
    }
    // A list without candidates must give an empty result rather than wrap round to nothing.
    EXPECT_EQ(memory.nextUnnamed(QStringLiteral("A"), {memoryMeeting("R")}), std::nullopt);
}

TEST(SpeakerListMemory, theMemoryRoundTripsThroughThePreferencesAndDamagedDataLoadsEmpty) {
    QTemporaryDir folder(QStringLiteral("/tmp/kiv-speaker-memory-XXXXXX"));
    PreferencesStore preferences(folder.filePath(QStringLiteral("preferences.json")));
    // Nothing has been saved yet, so a missing entry must load as a fresh memory.
    EXPECT_EQ(SpeakerListMemory::load(preferences), SpeakerListMemory());
    SpeakerListMemory memory;
    memory.seedIfEmpty({QStringLiteral("A"), QStringLiteral("A")});
    memory.recordVisit(QStringLiteral("B"), 3, 1);
    memory.save(preferences);
    // Reads through a second store on the same path, so the comparison covers what was written to
    // the file and not just what the first store still holds.
    EXPECT_EQ(SpeakerListMemory::load(PreferencesStore(folder.filePath(QStringLiteral("preferences.json")))), memory);

    // The stored form is read strictly, unlike the server's rows: one missing list, wrong element
    // type, missing flag, fractional count or flag written as text discards the whole memory. Each
    // JSON case carries a valid acknowledged list, so keeping the good parts would fail the
    // comparison with an empty memory.
    const QByteArray damaged[] = {
        R"({"acknowledged":["A"],"visits":{}})",
        R"({"acknowledged":["A"],"opened":[1],"visits":{}})",
        R"({"acknowledged":["A"],"opened":[],"visits":{"B":{"voices":3,"unattributedVoices":1}}})",
        R"({"acknowledged":["A"],"opened":[],"visits":{"B":{"voices":3.5,"unattributedVoices":1,"humanTouched":true}}})",
        R"({"acknowledged":["A"],"opened":[],"visits":{"B":{"voices":3,"unattributedVoices":1,"humanTouched":"true"}}})",
        "not json",
    };
    for (const QByteArray& data : damaged) {
        preferences.setData(SpeakerListMemory::defaultsKey, data);
        EXPECT_EQ(SpeakerListMemory::load(preferences), SpeakerListMemory()) << data.constData();
    }
    // The entry exists here but holds text where load expects data, which must also give an empty
    // memory.
    preferences.setString(SpeakerListMemory::defaultsKey, QStringLiteral("text"));
    EXPECT_EQ(SpeakerListMemory::load(preferences), SpeakerListMemory());
}

// Raw values match by exact case. The loop takes its orders from allCases, so an order added there
// is checked for its way to the raw value and back without a change here.
TEST(MeetingReviewSort, onlyTheExactRawValuesBuildAnOrder) {
    EXPECT_EQ(meeting_review_sort::fromRawValue(QStringLiteral("newest")), MeetingReviewSort::newest);
    EXPECT_EQ(meeting_review_sort::fromRawValue(QStringLiteral("Newest")), std::nullopt);
    for (const MeetingReviewSort sort : meeting_review_sort::allCases)
        EXPECT_EQ(meeting_review_sort::fromRawValue(meeting_review_sort::rawValue(sort)), sort);
    EXPECT_EQ(meeting_review_sort::title(MeetingReviewSort::reviewPriority), "Needs review first");
}

}  // namespace
