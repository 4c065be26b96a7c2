// The speaker review inbox: loading, seeding the memory, explaining an empty list, the peek, the
// loading flag across overlapping loads, and the filter and order kept in the preferences.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

// Title and default date are the same for each row, so tests tell rows apart by session id. A
// caller can add fields to the returned object, as the tag test does with voiceReview, before
// putting it in a reply.
JSONObject inboxRow(const char* id, const char* date = "2026-03-02") {
    return JSONObject{{"sessionId", id}, {"date", date}, {"title", "Standup"}};
}

// The rows go in after the copy of extra, so a "meetings" key in extra would be replaced by them.
// Extra is for the fields beside the list, such as skipped and skippedRows.
HelperResult inboxReply(const JSONArray& rows, const JSONObject& extra = {}) {
    JSONObject details = extra;
    details.insert(QStringLiteral("meetings"), rows);
    return ScriptedHelperRunner::success(details);
}

class ReviewInboxStateTest : public ControllerFixture {
protected:
    // Asks model() again on each call instead of keeping a reference. That lets a test call
    // destroyModel() and then read an inbox built from the preferences as they stand at that
    // moment.
    ReviewInboxState& inbox() { return model().reviewInbox(); }

    // Keeps the list's own order, so comparing the result checks the order as well as the members.
    QStringList listedIds() {
        QStringList ids;
        for (const ReviewableMeeting& meeting : inbox().reviewableMeetings.get()) ids.append(meeting.sessionId);
        return ids;
    }
};

TEST_F(ReviewInboxStateTest, aLoadListsTheDecodableRowsInOrderAndSeedsTheStoredMemory) {
    // A leftover error is planted so that the later check proves a successful load clears it.
    inbox().reviewError.set(QStringLiteral("old"));
    inbox().loadReviewableMeetings();
    EXPECT_TRUE(inbox().meetingsLoading.get());
    EXPECT_EQ(helper.request(latestCall("meetings")).arguments, (QStringList{"meetings", "--limit", "30"}));
    EXPECT_EQ(helper.request(latestCall("meetings")).timeoutSeconds, std::nullopt);
    // Four entries arrive and two survive: the second has no sessionId and the third is a number,
    // not an object. Bad entries are dropped one by one without failing the load, and B stays
    // ahead of A.
    answer("meetings", inboxReply({inboxRow("B"), JSONObject{{"title", "no id"}}, JSONValue(4), inboxRow("A")}));
    EXPECT_EQ(listedIds(), (QStringList{"B", "A"}));
    // With no memory stored yet, the first load acknowledges each meeting it lists, so the
    // existing meetings do not all turn up as new. The next line reads the preferences again to
    // show the seed was saved, not only held by the model.
    EXPECT_EQ(inbox().speakerListMemory->acknowledged, (QStringList{"B", "A"}));
    EXPECT_EQ(SpeakerListMemory::load(preferences).acknowledged, (QStringList{"B", "A"}));
    EXPECT_FALSE(inbox().reviewError.get());
    EXPECT_FALSE(inbox().meetingsLoading.get());

    // The memory is already seeded, so this load does not acknowledge C, and C counts as new while
    // A does not. D separates the two questions: isInboxNew also requires the meeting to be in the
    // current list, whereas isNewReviewableMeeting is true for D although no load has listed it.
    inbox().loadReviewableMeetings();
    answer("meetings", inboxReply({inboxRow("C"), inboxRow("A")}));
    EXPECT_TRUE(inbox().isInboxNew(QStringLiteral("C")));
    EXPECT_FALSE(inbox().isInboxNew(QStringLiteral("A")));
    EXPECT_FALSE(inbox().isInboxNew(QStringLiteral("D")));
    EXPECT_TRUE(inbox().isNewReviewableMeeting(QStringLiteral("D")));
}

TEST_F(ReviewInboxStateTest, aFailedLoadEmptiesTheListAndShowsWhyButKeepsTheMemory) {
    inbox().loadReviewableMeetings();
    answer("meetings", inboxReply({inboxRow("A")}));
    // The second load fails after a good one. The rows of the first must go, but A has to stay
    // acknowledged, because the memory records what was seen and not what is listed now.
    inbox().loadReviewableMeetings();
    answer("meetings", refusal("Server stopped"));
    EXPECT_TRUE(inbox().reviewableMeetings->isEmpty());
    EXPECT_EQ(inbox().reviewError.get(), "Server stopped");
    EXPECT_EQ(inbox().speakerListMemory->acknowledged, QStringList{"A"});
    EXPECT_FALSE(inbox().meetingsLoading.get());
}

// An empty but successful meetings reply leads to a second request, voice-directory, and the text
// depends on both answers. The loading flag has to stay up across the two, so each case checks it
// between them.
TEST_F(ReviewInboxStateTest, anEmptyListIsExplainedByTheVoiceDirectoryOrTheSkippedMeetings) {
    // The count says 2 but only one of the rows is an object. The expected sentence therefore
    // opens with "2 recent meeting(s)", taken from the count, and then describes "1 G2 recording",
    // taken from the rows that could be read.
    const JSONObject skippedTwo{{"skipped", JSONValue(2)},
                                {"skippedRows", JSONArray{JSONObject{{"isG2", JSONValue(true)}, {"title", "Standup"}},
                                                          JSONValue("not a row")}}};
    const QString skippedSentence =
        "2 recent meeting(s) cannot be reviewed here: 1 G2 recording was saved without a speaker sidecar, so identity "
        "review is not available: \"Standup\". Send the meeting's filename and date to support; this is not a server "
        "version problem.";
    struct Case {
        const char* name;
        JSONObject extra;
        HelperResult directory;
        std::optional<QString> expected;
    };
    // The first two cases send the same skipped meetings and differ only in the directory: with no
    // profiles, the missing enrolment is the explanation shown, ahead of the skipped ones. In the
    // other three there is nothing to explain, and an absent route or a failed directory request
    // is not reported as an inbox error.
    const Case cases[] = {
        {"no profiles", skippedTwo, ScriptedHelperRunner::success({{"profiles", JSONArray{}}}),
         ReviewInboxState::noVoicesEnrolledText},
        {"profiles, skipped", skippedTwo,
         ScriptedHelperRunner::success({{"profiles", JSONArray{JSONObject{{"name", "Ann"}}}}}), skippedSentence},
        {"route absent", {}, ScriptedHelperRunner::success({{"state", "route_absent"}}), std::nullopt},
        {"directory failed", {}, refusal("Server stopped"), std::nullopt},
        {"profiles, nothing skipped", {},
         ScriptedHelperRunner::success({{"profiles", JSONArray{JSONObject{{"name", "Ann"}}}}}), std::nullopt},
    };
    for (const Case& c : cases) {
        // Set again on each pass, so a case expecting no text proves that the old error was
        // removed and not merely that none was added.
        inbox().reviewError.set(QStringLiteral("old"));
        inbox().loadReviewableMeetings();
        answer("meetings", inboxReply({}, c.extra));
        EXPECT_TRUE(inbox().meetingsLoading.get()) << c.name << ": the explanation belongs to the load";
        EXPECT_EQ(helper.request(latestCall("voice-directory")).arguments, QStringList{"voice-directory"});
        answer("voice-directory", c.directory);
        EXPECT_EQ(inbox().reviewError.get(), c.expected) << c.name;
        EXPECT_FALSE(inbox().meetingsLoading.get()) << c.name;
    }
    EXPECT_TRUE(inbox().speakerListMemory->acknowledged.isEmpty()) << "an empty list seeds nothing";
}

TEST_F(ReviewInboxStateTest, theSkippedSentenceGroupsGlassesRecordingsAndOtherSources) {
    // A null argument leaves its key out of the row, which is different from an empty string: ""
    // is inserted as a value. The cases below use both forms.
    const auto row = [](std::optional<bool> isG2, const char* title, const char* date, const char* source) {
        JSONObject object;
        if (isG2) object.insert(QStringLiteral("isG2"), JSONValue(*isG2));
        if (title) object.insert(QStringLiteral("title"), title);
        if (date) object.insert(QStringLiteral("date"), date);
        if (source) object.insert(QStringLiteral("source"), source);
        return object;
    };
    // Ends without a full stop because each expected text adds its own. The request to contact
    // support appears only where at least one G2 recording was skipped.
    const QString support = ". Send the meeting's filename and date to support; this is not a server version problem";
    struct Case {
        qint64 skipped;
        QList<JSONObject> rows;
        QString expected;
    };
    // Other sources are described before G2 recordings, whatever the row order. Source names are
    // sorted, listed once and left out when empty, yet each row still counts: b, a, b and "" give
    // "4 came from a, b". A row without isG2 falls in that group too. An empty date is left out
    // like a missing one, a missing title becomes "Untitled meeting", and a count without rows
    // gets the short general sentence.
    const Case cases[] = {
        {2,
         {row(true, "Standup", "2026-03-02", nullptr), row(false, nullptr, nullptr, "upload")},
         "2 recent meeting(s) cannot be reviewed here: 1 came from upload and have no G2 audio to review; 1 G2 "
         "recording was saved without a speaker sidecar, so identity review is not available: \"Standup\" "
         "(2026-03-02)" +
             support + "."},
        {2,
         {row(true, "A", "2026-03-01", nullptr), row(true, "B", nullptr, nullptr)},
         "2 recent meeting(s) cannot be reviewed here: 2 G2 recordings were saved without a speaker sidecar, so "
         "identity review is not available: \"A\" (2026-03-01); \"B\"" +
             support + "."},
        {4,
         {row(std::nullopt, nullptr, nullptr, "b"), row(false, nullptr, nullptr, "a"), row(false, nullptr, nullptr, "b"),
          row(false, nullptr, nullptr, "")},
         "4 recent meeting(s) cannot be reviewed here: 4 came from a, b and have no G2 audio to review."},
        {1, {row(false, nullptr, nullptr, nullptr)},
         "1 recent meeting(s) cannot be reviewed here: 1 came from another source and have no G2 audio to review."},
        {1, {row(true, nullptr, "", nullptr)},
         "1 recent meeting(s) cannot be reviewed here: 1 G2 recording was saved without a speaker sidecar, so identity "
         "review is not available: \"Untitled meeting\"" +
             support + "."},
        {3, {}, "3 recent meeting(s) cannot be reviewed here. This is not a server version problem."},
    };
    for (const Case& c : cases) EXPECT_EQ(ReviewInboxState::skippedReviewSentence(c.skipped, c.rows), c.expected);
}

TEST_F(ReviewInboxStateTest, aPeekCountsUnlistedMeetingsAndTheNextLoadClearsTheCount) {
    inbox().loadReviewableMeetings();
    answer("meetings", inboxReply({inboxRow("A")}));
    inbox().peekReviewableMeetings();
    // Only N1 and N2 are missing from the list, so the count is 2 although three rows came back.
    answer("meetings", inboxReply({inboxRow("N1"), inboxRow("A"), inboxRow("N2")}));
    EXPECT_EQ(inbox().pendingNewMeetingCount.get(), 2);
    EXPECT_TRUE(inbox().meetingsRefreshNeeded.get());
    EXPECT_EQ(listedIds(), QStringList{"A"}) << "a peek never changes the list";

    inbox().peekReviewableMeetings();
    answer("meetings", refusal("Server stopped"));
    EXPECT_EQ(inbox().pendingNewMeetingCount.get(), 2) << "a failed peek is ignored";
    EXPECT_FALSE(inbox().reviewError.get());

    // A successful peek replaces the count instead of adding to it: with only A in the answer, the
    // earlier 2 becomes 0 and the refresh hint goes away.
    inbox().peekReviewableMeetings();
    answer("meetings", inboxReply({inboxRow("A")}));
    EXPECT_EQ(inbox().pendingNewMeetingCount.get(), 0);
    EXPECT_FALSE(inbox().meetingsRefreshNeeded.get());

    // This peek leaves a count to clear, as N1 is not listed yet. The load that follows lists N1,
    // so nothing is pending any more.
    inbox().peekReviewableMeetings();
    answer("meetings", inboxReply({inboxRow("N1")}));
    inbox().loadReviewableMeetings();
    answer("meetings", inboxReply({inboxRow("A"), inboxRow("N1")}));
    EXPECT_EQ(inbox().pendingNewMeetingCount.get(), 0);
    EXPECT_FALSE(inbox().meetingsRefreshNeeded.get());
}

TEST_F(ReviewInboxStateTest, overlappingLoadsKeepTheFlagUntilTheLastEndsAndAPeekWaitsThemOut) {
    inbox().loadReviewableMeetings();
    // The index is kept now because latestCall would point at the second request once that starts,
    // and the two are completed separately below.
    const qsizetype first = latestCall("meetings");
    inbox().loadReviewableMeetings();
    const qsizetype second = latestCall("meetings");
    inbox().peekReviewableMeetings();
    EXPECT_EQ(callsOf("meetings"), 2) << "no peek while a load runs";
    // One load is still out after this answer, so the flag must stay up. A flag simply lowered by
    // whichever load ended first would fail here.
    helper.complete(first, inboxReply({inboxRow("A")}));
    EXPECT_TRUE(inbox().meetingsLoading.get());
    helper.complete(second, inboxReply({inboxRow("B")}));
    EXPECT_FALSE(inbox().meetingsLoading.get());
    EXPECT_EQ(listedIds(), QStringList{"B"}) << "the last answer wins";
}

TEST_F(ReviewInboxStateTest, theFilterAndOrderAreRestoredFromThePreferences) {
    struct Case {
        std::function<void(PreferencesStore&)> stored;
        bool hide;
        MeetingReviewSort sort;
    };
    // Stored sort names are matched with their case: "newest" is restored, while "Newest" is
    // treated as unknown and falls back to reviewPriority, the same as no stored value.
    const Case cases[] = {
        {[](PreferencesStore&) {}, false, MeetingReviewSort::reviewPriority},
        {[](PreferencesStore& store) { store.setString(ReviewInboxState::meetingSortKey, "newest"); }, false,
         MeetingReviewSort::newest},
        {[](PreferencesStore& store) { store.setString(ReviewInboxState::meetingSortKey, "Newest"); }, false,
         MeetingReviewSort::reviewPriority},
        {[](PreferencesStore& store) { store.setBool(ReviewInboxState::hideReviewedKey, true); }, true,
         MeetingReviewSort::reviewPriority},
    };
    for (const Case& c : cases) {
        // The stored choices are picked up when the inbox is built, so the old model has to go
        // before the preferences change. Both keys are removed as well, or one case's value would
        // carry over into the next.
        destroyModel();
        preferences.remove(ReviewInboxState::meetingSortKey);
        preferences.remove(ReviewInboxState::hideReviewedKey);
        c.stored(preferences);
        EXPECT_EQ(inbox().hideReviewedMeetings.get(), c.hide);
        EXPECT_EQ(inbox().meetingReviewSort.get(), c.sort);
    }
    inbox().setHideReviewed(true);
    // No sort is stored at this point, since the last case removed the key, so finding "oldest"
    // below shows that the setter writes to the preferences itself.
    inbox().setMeetingReviewSort(MeetingReviewSort::oldest);
    EXPECT_TRUE(preferences.boolValue(ReviewInboxState::hideReviewedKey));
    EXPECT_EQ(preferences.stringValue(ReviewInboxState::meetingSortKey), "oldest");
}

TEST_F(ReviewInboxStateTest, tagsCombineTheListedRowWithTheMemoryAndTheNextMeetingIgnoresTheScreenOrder) {
    JSONObject needs = inboxRow("needs", "2026-03-01");
    needs.insert(QStringLiteral("voiceReview"), JSONObject{{"unattributedVoices", JSONValue(2)}});
    inbox().loadReviewableMeetings();
    answer("meetings", inboxReply({inboxRow("done", "2026-03-03"), needs, inboxRow("plain", "2026-03-02")}));
    // The last number of a visit is what the tag reports as still unnamed: "elsewhere", visited
    // with 3 and 1, gives MeetingNeedsNames{1}. It is not in the list, so its tag comes from the
    // memory alone, while the 2 for "needs" comes from its row. persistSpeakerList must change the
    // held and the stored memory together.
    inbox().persistSpeakerList([](SpeakerListMemory& memory) {
        memory.recordVisit(QStringLiteral("done"), 2, 0);
        memory.recordVisit(QStringLiteral("elsewhere"), 3, 1);
    });
    EXPECT_EQ(SpeakerListMemory::load(preferences), inbox().speakerListMemory.get());
    EXPECT_EQ(inbox().voiceTag(QStringLiteral("needs")), MeetingVoiceTag(MeetingNeedsNames{2}));
    EXPECT_EQ(inbox().voiceTag(QStringLiteral("elsewhere")), MeetingVoiceTag(MeetingNeedsNames{1}));
    EXPECT_EQ(inbox().voiceTag(QStringLiteral("unknown")), std::nullopt);

    // Hiding reviewed meetings removes "done", whose visit left 0 unnamed, and oldest first puts
    // March 1 before March 2.
    inbox().setHideReviewed(true);
    inbox().setMeetingReviewSort(MeetingReviewSort::oldest);
    QStringList visible;
    for (const ReviewableMeeting& meeting : inbox().visibleReviewableMeetings()) visible.append(meeting.sessionId);
    EXPECT_EQ(visible, (QStringList{"needs", "plain"}));
    // The meeting passed in is excluded and "done" is not offered, so "needs" and "plain" lead to
    // each other. From "plain", the last one on screen, the search still finds "needs" instead of
    // stopping at the end of the visible list.
    EXPECT_EQ(inbox().nextUnnamedMeeting(QStringLiteral("needs"))->sessionId, "plain");
    EXPECT_EQ(inbox().nextUnnamedMeeting(QStringLiteral("plain"))->sessionId, "needs");
    // The ranking is separate from the filter: "done" is hidden on screen but still ranked, behind
    // the meetings that remain to be named.
    EXPECT_EQ(inbox().rankedReviewableMeetings().last().sessionId, "done");
}

}  // namespace
