// Opening, loading, copying and closing a speaker review, and the late answers of a meeting that
// is no longer open.
#include <gtest/gtest.h>

#include "speaker_review_fixture.h"
#include "support-app/printers.h"

namespace {

// Drives a speaker review with scripted helper replies: opening a meeting sends one command, and
// its reply either starts the next command or ends the chain with an error. The chain runs from
// speakers through profiles and retained audio to the write-up, and the loading flag spans it. The
// review's own values are read together with the error and visits kept in `inbox`, the copy note
// in `core` and the clipboard in `desktop`. A late reply is delivered by a call index saved before
// the next opening or closing, since the latest call of that name may by then belong to another
// meeting.
class SpeakerReviewStateTest : public SpeakerReviewFixture {};

// No profiles are set here, so `voice-profiles` takes its place in the chain; tests that fill
// `voices.profiles` first go straight from the speakers to the audio list.
TEST_F(SpeakerReviewStateTest, openingLoadsTheReviewThenProfilesAudioAndWriteUpOneAfterAnother) {
    review->openSpeakerReview(QStringLiteral("A"));
    EXPECT_EQ(inbox.speakerListMemory->opened.contains(QStringLiteral("A")), true);
    EXPECT_EQ(argumentsOfLatest("meeting-speakers"), (QStringList{"meeting-speakers", "--session", "A"}));
    EXPECT_EQ(helper.request(latestCall("meeting-speakers")).timeoutSeconds, std::nullopt);
    EXPECT_TRUE(review->reviewLoading.get());
    EXPECT_TRUE(review->reviewRouteActive());
    answer("meeting-speakers", speakersReply("A"));
    EXPECT_EQ(review->openReview.get()->sessionId, "A");
    EXPECT_EQ(subcommands().last(), "voice-profiles");
    answer("voice-profiles", ScriptedHelperRunner::success({{"profiles", JSONArray{JSONObject{{"name", "Ada"}}}}}));
    EXPECT_EQ(argumentsOfLatest("review-audio-list"), (QStringList{"review-audio-list", "--session", "A"}));
    answer("review-audio-list", ScriptedHelperRunner::success());
    // The review is already set at this point, but loading lasts until the write-up has been
    // answered too.
    EXPECT_TRUE(review->reviewLoading.get());
    answer("meeting-content", contentReply("A"));
    EXPECT_EQ(subcommands(), (QStringList{"meeting-speakers", "voice-profiles", "review-audio-list", "meeting-content"}));
    EXPECT_EQ(review->openContent.get()->sessionId, "A");
    EXPECT_FALSE(review->contentUnavailable.get());
    EXPECT_FALSE(review->reviewLoading.get());

    // With the profiles known the next opening runs three commands.
    openAndLoad(QStringLiteral("B"));
    // Skipping the first four entries leaves B's own commands, because `subcommands()` still lists
    // those of the first opening.
    EXPECT_EQ(subcommands().mid(4), (QStringList{"meeting-speakers", "review-audio-list", "meeting-content"}));
}

TEST_F(SpeakerReviewStateTest, openingBWhileALoadsKeepsEveryLateAnswerOfAOutOfB) {
    voices.profiles = {VoiceProfileOption{QStringLiteral("Ada"), 3}};
    review->openSpeakerReview(QStringLiteral("A"));
    // The index is saved now because after B opens the latest `meeting-speakers` call is B's.
    const qsizetype speakersOfA = latestCall("meeting-speakers");
    review->openSpeakerReview(QStringLiteral("B"));
    EXPECT_TRUE(helper.isCancelled(speakersOfA));
    // Cancelling does not keep the reply from being delivered here, so the review itself has to
    // drop an answer that belongs to A.
    helper.complete(speakersOfA, speakersReply("A"));
    processPendingEvents();
    // A's reply is a readable success, yet nothing is shown: B has not been answered, and A's
    // speakers must not stand in for B's.
    EXPECT_FALSE(review->openReview.get());
    EXPECT_FALSE(inbox.reviewError.get());
    EXPECT_TRUE(review->reviewLoading.get()) << "A's end must not end B's loading";
    EXPECT_EQ(review->lastReviewSession.get(), "B");

    answer("meeting-speakers", speakersReply("B"));
    EXPECT_EQ(review->openReview.get()->sessionId, "B");

    // A reaches its write-up, then C opens: A's write-up never shows under C.
    openAndLoad(QStringLiteral("A2"));
    // A3 is answered only up to its write-up, which leaves `meeting-content` pending when C opens.
    review->openSpeakerReview(QStringLiteral("A3"));
    answer("meeting-speakers", speakersReply("A3"));
    answer("review-audio-list", ScriptedHelperRunner::success());
    const qsizetype contentOfA3 = latestCall("meeting-content");
    review->openSpeakerReview(QStringLiteral("C"));
    helper.complete(contentOfA3, contentReply("A3"));
    processPendingEvents();
    EXPECT_FALSE(review->openContent.get());
    // A dropped write-up is not a failed one, so C gets neither A3's content nor a mark that its
    // own is unavailable.
    EXPECT_FALSE(review->contentUnavailable.get());
}

TEST_F(SpeakerReviewStateTest, openingClearsTheWriteUpOfTheMeetingOpenBefore) {
    openAndLoad(QStringLiteral("A"));
    ASSERT_TRUE(review->openContent.get());
    review->openSpeakerReview(QStringLiteral("B"));
    // The old write-up goes at the opening itself, before any reply for B, so there is no moment
    // in which A's text could be copied under B.
    EXPECT_FALSE(review->openContent.get());
    review->copyMeeting(false);
    EXPECT_TRUE(desktop.clipboard.copies.isEmpty());

    review->openSpeakerReview(QStringLiteral("C"));
    answer("meeting-speakers", speakersReply("C"));
    answer("review-audio-list", ScriptedHelperRunner::success());
    answer("meeting-content", ScriptedHelperRunner::success({{"unavailable", "route_absent"}}));
    EXPECT_EQ(review->contentUnavailable.get(), "route_absent");
    review->openSpeakerReview(QStringLiteral("D"));
    // The unavailable mark belongs to one meeting just as the write-up does, so opening D clears
    // C's mark without waiting for a reply.
    EXPECT_FALSE(review->contentUnavailable.get());
}

TEST_F(SpeakerReviewStateTest, closingWhileLoadingEndsLoadingAtOnceAndIgnoresTheLateReplies) {
    voices.profiles = {VoiceProfileOption{QStringLiteral("Ada"), 3}};
    review->openSpeakerReview(QStringLiteral("A"));
    const qsizetype speakers = latestCall("meeting-speakers");
    review->closeSpeakerReview();
    // Loading ends with the close and not with the pending reply, which is delivered only
    // afterwards.
    EXPECT_FALSE(review->reviewLoading.get());
    EXPECT_FALSE(review->reviewRouteActive());
    helper.complete(speakers, speakersReply("A"));
    processPendingEvents();
    EXPECT_FALSE(review->openReview.get());
    EXPECT_FALSE(review->reviewLoading.get());
    // The late speakers reply must not carry the chain on either: no `review-audio-list` follows
    // it.
    EXPECT_EQ(subcommands(), QStringList{"meeting-speakers"});
    // No review was loaded, so no visit is recorded.
    EXPECT_FALSE(inbox.speakerListMemory->visits.contains(QStringLiteral("A")));
}

TEST_F(SpeakerReviewStateTest, closingALoadedReviewRecordsTheVisitAndClearsTheReviewState) {
    openAndLoad(QStringLiteral("A"));
    // The note is set by hand, so that finding it empty below shows that closing cleared it.
    core.copyNote.set(QStringLiteral("Copied"));
    review->closeSpeakerReview();
    // The visit keeps the voice counts of the loaded review, here 2 voices of which 1 is
    // unattributed.
    EXPECT_EQ(inbox.speakerListMemory->visits.value(QStringLiteral("A")).voices, 2);
    EXPECT_EQ(inbox.speakerListMemory->visits.value(QStringLiteral("A")).unattributedVoices, 1);
    EXPECT_FALSE(review->openReview.get());
    EXPECT_FALSE(review->openContent.get());
    EXPECT_FALSE(review->lastReviewSession.get());
    EXPECT_FALSE(core.copyNote.get());
    EXPECT_EQ(voices.retainedAudioForgotten, 1);
    // Only a lower bound is checked, so further stops of the playback do not break the test.
    EXPECT_GE(voices.playbackStops, 2);
}

TEST_F(SpeakerReviewStateTest, aFailedFetchShowsTheHelpersSentenceAndRetryFetchesTheSameMeeting) {
    // With no meeting opened yet there is no session to fetch again, so a retry runs no command.
    review->retryOpenReview();
    EXPECT_EQ(helper.callCount(), 0);

    voices.profiles = {VoiceProfileOption{QStringLiteral("Ada"), 3}};
    review->openSpeakerReview(QStringLiteral("A"));
    answer("meeting-speakers", refusal("Server stopped"));
    EXPECT_EQ(inbox.reviewError.get(), "Server stopped");
    EXPECT_FALSE(review->reviewLoading.get());
    // The route stays active after a failure although no review is loaded and loading has ended,
    // because the session and its error are still set.
    EXPECT_TRUE(review->reviewRouteActive());
    EXPECT_EQ(subcommands(), QStringList{"meeting-speakers"});

    review->retryOpenReview();
    // The retry clears the old sentence when it starts, not when its reply arrives.
    EXPECT_FALSE(inbox.reviewError.get());
    EXPECT_EQ(argumentsOfLatest("meeting-speakers"), (QStringList{"meeting-speakers", "--session", "A"}));
    // This run succeeds but its details hold only a state and no readable review, so the error is
    // the review's own text instead of a sentence from the helper.
    answer("meeting-speakers", ScriptedHelperRunner::success({{"state", "attributed"}}));
    EXPECT_EQ(inbox.reviewError.get(), SpeakerReviewState::unreadableReviewText);
    // Both calls are `meeting-speakers`: an unreadable review ends the chain just as a failed run
    // does.
    EXPECT_EQ(helper.callCount(), 2);
}

TEST_F(SpeakerReviewStateTest, anInboxErrorCountsTowardTheReviewRouteOnlyWhileAReviewIsSet) {
    // The error is set directly, with no meeting opened, so it is the only thing that could make
    // the route active.
    inbox.reviewError.set(QStringLiteral("Server stopped"));
    EXPECT_FALSE(review->reviewRouteActive());
}

TEST_F(SpeakerReviewStateTest, theWriteUpIsMarkedUnavailableWhenItCannotBeRead) {
    struct Case {
        const char* name;
        HelperResult reply;
        const char* expected;
    };
    // A reason given by the helper is kept word for word, even an unfamiliar one such as "gone".
    // Content without a readable write-up and a failed run have no such reason and both become
    // "error".
    const Case cases[] = {
        {"route absent", ScriptedHelperRunner::success({{"unavailable", "route_absent"}}), "route_absent"},
        {"other reason", ScriptedHelperRunner::success({{"unavailable", "gone"}}), "gone"},
        {"no content", ScriptedHelperRunner::success({{"content", JSONObject{{"title", "x"}}}}), "error"},
        {"failed run", refusal("Server stopped"), "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The full load puts a write-up in place first, so the empty `openContent` below shows
        // that the retry removed it.
        openAndLoad(QStringLiteral("A"));
        review->retryOpenReview();
        answer("meeting-speakers", speakersReply("A"));
        answer("review-audio-list", ScriptedHelperRunner::success());
        answer("meeting-content", c.reply);
        EXPECT_EQ(review->contentUnavailable.get(), QString::fromUtf8(c.expected));
        EXPECT_FALSE(review->openContent.get());
        // A missing write-up costs only the write-up: the speakers stay open and no review error
        // is set.
        EXPECT_TRUE(review->openReview.get());
        EXPECT_FALSE(inbox.reviewError.get());
    }
}

TEST_F(SpeakerReviewStateTest, copyingReportsTheWriteUpsOwnSizeInWholeKilobytes) {
    struct Case {
        bool full;
        JSONObject content;
        const char* note;
    };
    // The size is the reported character count divided by 1024, rounded down and at least 1: 500
    // and 2047 give 1, 2048 gives 2, 1048576 gives 1024. The texts are one letter long, so a size
    // measured from the copied text would fail the larger rows. The last row asks for the full
    // meeting while only a summary exists, and the summary is not used instead.
    const Case cases[] = {
        {false, {{"clipboardSummary", "s"}, {"summaryChars", JSONValue(500)}}, "Copied summary (1 KB)"},
        {false, {{"clipboardSummary", "s"}, {"summaryChars", JSONValue(2047)}}, "Copied summary (1 KB)"},
        {false, {{"clipboardSummary", "s"}, {"summaryChars", JSONValue(2048)}}, "Copied summary (2 KB)"},
        {true, {{"clipboardFull", "f"}, {"fullChars", JSONValue(1048576)}}, "Copied full meeting (1024 KB)"},
        {true, {{"clipboardSummary", "s"}}, "Nothing to copy"},
    };
    for (const Case& c : cases) {
        openAndLoad(QStringLiteral("A"));
        review->retryOpenReview();
        answer("meeting-speakers", speakersReply("A"));
        answer("review-audio-list", ScriptedHelperRunner::success());
        // The rows are const and leave out the session id, so it is added to a copy.
        JSONObject content = c.content;
        content.insert(QStringLiteral("sessionId"), QStringLiteral("A"));
        answer("meeting-content", ScriptedHelperRunner::success({{"content", content}}));
        // The list of copies outlives a row, so it is emptied to count this row's copy alone.
        desktop.clipboard.copies.clear();
        review->copyMeeting(c.full);
        EXPECT_EQ(core.copyNote.get(), QString::fromUtf8(c.note));
        EXPECT_EQ(desktop.clipboard.copies.size(), QString::fromUtf8(c.note) == "Nothing to copy" ? 0 : 1);
    }
}

}  // namespace
