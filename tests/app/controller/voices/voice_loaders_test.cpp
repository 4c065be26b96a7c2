// The voice directory, profile and retained-audio loaders against scripted helper replies.
#include "voice_fixture.h"

namespace {

using VoiceLoaders = VoiceFixture;

// Exercises the voice state's three loaders, for the directory, the profiles and the retained
// audio, by starting loads and completing the helper's calls by index in an order the test picks.
// Completing a call updates the published values at once, and may start a queued call before it
// returns. A directory failure keeps what was loaded before, while a profile failure empties its
// list. Retained audio also depends on `lastReviewSession` in the fixture, which is compared when
// the load starts and again when its reply arrives.
JSONObject voiceLoaderPerson(const QString& name) { return JSONObject{{"name", name}}; }

TEST_F(VoiceLoaders, TwoRefreshesDuringALoadRunOneMoreRefreshAndAPlainLoadNone) {
    int finished = 0;
    voices->loadVoiceDirectory(false, [&] { ++finished; });
    voices->loadVoiceDirectory(false, [&] { ++finished; });
    voices->loadVoiceDirectory(true, [&] { ++finished; });
    voices->loadVoiceDirectory(true, [&] { ++finished; });
    // Of the four callers the first started the load and still waits. The plain second one is
    // dropped, and the third and fourth share one queued refresh, so three callbacks have run.
    EXPECT_EQ(finished, 3) << "queued and dropped callers return at once";
    ASSERT_EQ(callsOf("voice-directory"), 1);
    EXPECT_EQ(helper.request(0).arguments, QStringList{"voice-directory"});

    helper.complete(0, ScriptedHelperRunner::success({{"profiles", JSONArray{voiceLoaderPerson("Ada")}}}));
    // The queued refresh starts while the first call is being completed, with no turn of the event
    // loop between.
    ASSERT_EQ(callsOf("voice-directory"), 2);
    EXPECT_EQ(helper.request(1).arguments, (QStringList{"voice-directory", "--refresh"}));
    // The loading flag stays up across both runs, so it does not drop between the first list and
    // the refreshed one.
    EXPECT_TRUE(voices->voiceDirectoryLoading.get());
    EXPECT_EQ(finished, 3) << "the starter waits for the queued refresh";

    helper.complete(1, ScriptedHelperRunner::success({{"profiles", JSONArray{voiceLoaderPerson("Bo")}}}));
    EXPECT_EQ(callsOf("voice-directory"), 2);
    // The starter's callback is the fourth and runs once, after the refresh and not after its own
    // load.
    EXPECT_EQ(finished, 4);
    EXPECT_FALSE(voices->voiceDirectoryLoading.get());
    // The refreshed list replaces the first one, so Bo stands at index 0 where Ada was.
    EXPECT_EQ(voices->voiceDirectory->value(0).name, "Bo");
}

TEST_F(VoiceLoaders, APlainLoadDuringALoadRunsNothingAfterIt) {
    voices->loadVoiceDirectory();
    voices->loadVoiceDirectory();
    helper.complete(0, ScriptedHelperRunner::success({{"profiles", JSONArray{voiceLoaderPerson("Ada")}}}));
    EXPECT_EQ(callsOf("voice-directory"), 1);
}

TEST_F(VoiceLoaders, AnAbsentRouteListsTheFallbackProfilesWithItsNotice) {
    voices->loadVoiceDirectory();
    // The helper's run succeeds here and the absent route is told by `state`, so the reply still
    // goes through the normal decoding of profiles.
    helper.complete(0, ScriptedHelperRunner::success(
                           {{"state", "route_absent"},
                            {"profiles", JSONArray{JSONObject{{"name", "Ada"}, {"embeddings", JSONValue(3)}},
                                                   voiceLoaderPerson("Bo"), voiceLoaderPerson("Cy")}}}));
    ASSERT_EQ(voices->voiceDirectory->size(), 3);
    EXPECT_EQ(voices->voiceDirectory->at(0).embeddings, 3);
    // The flag is optional, so it is compared with false itself: an empty value means not known,
    // which is a different answer.
    EXPECT_EQ(voices->voiceDirectoryRouteAvailable.get(), false);
    EXPECT_EQ(voices->voiceDirectoryError.get(), VoiceState::routeAbsentText);
    // The error text also carries notices, so a set text does not mean a failed load; this flag
    // tells the two apart.
    EXPECT_FALSE(voices->voiceDirectoryLoadFailed.get());
}

TEST_F(VoiceLoaders, NoDecodableProfileGivesTheNoVoicesNotice) {
    voices->loadVoiceDirectory();
    // Neither entry becomes a person: one has an empty name and the other is a bare number. The
    // count of unresolved segments is read all the same.
    helper.complete(0, ScriptedHelperRunner::success({{"profiles", JSONArray{JSONObject{{"name", ""}}, JSONValue(5)}},
                                                      {"unresolvedSegments", JSONValue(7)}}));
    EXPECT_TRUE(voices->voiceDirectory->isEmpty());
    // An empty list still proves that the route answered.
    EXPECT_EQ(voices->voiceDirectoryRouteAvailable.get(), true);
    EXPECT_EQ(voices->voiceDirectoryError.get(), VoiceState::noVoicesText);
    EXPECT_EQ(voices->voiceDirectoryUnresolvedSegments.get(), 7);
}

TEST_F(VoiceLoaders, AFailureAfterASuccessKeepsThePeopleAndTheRouteFlag) {
    voices->loadVoiceDirectory();
    // The count of 2 comes only from this first reply, so it shows below whether the failure reset
    // it.
    helper.complete(0, ScriptedHelperRunner::success({{"profiles", JSONArray{voiceLoaderPerson("Ada")}},
                                                      {"unresolvedMeetings", JSONValue(2)}}));
    voices->loadVoiceDirectory(true);
    EXPECT_EQ(voices->voiceDirectoryError.get(), std::nullopt) << "a new load clears the last text";
    helper.complete(1, refusal("Server stopped"));
    // The old people stay listed beside the new error text, so a failed refresh does not blank the
    // directory.
    EXPECT_EQ(voices->voiceDirectory->size(), 1);
    EXPECT_EQ(voices->voiceDirectoryUnresolvedMeetings.get(), 2);
    EXPECT_EQ(voices->voiceDirectoryRouteAvailable.get(), true);
    EXPECT_EQ(voices->voiceDirectoryError.get(), "Server stopped");
    EXPECT_TRUE(voices->voiceDirectoryLoadFailed.get());
    EXPECT_FALSE(voices->voiceDirectoryLoading.get());
}

// A server that answers neither the directory nor the profile list names its refusal by a code.
TEST_F(VoiceLoaders, AServerWithoutTheVoiceRoutesIsSaidInWordsNotByItsCode) {
    voices->loadVoiceDirectory();
    // This code is turned into a sentence, while a refusal such as "Server stopped" is shown as it
    // came.
    helper.complete(0, refusal("not_found"));
    EXPECT_EQ(voices->voiceDirectoryError.get(), VoiceState::routesMissingText);
    EXPECT_EQ(VoiceState::routesMissingText,
              "This Kiv server has no voice directory. Update the Kiv server, then try again.");
    EXPECT_TRUE(voices->voiceDirectoryLoadFailed.get());
}

TEST_F(VoiceLoaders, AFailureBeforeAnySuccessLeavesTheRouteUnknown) {
    voices->loadVoiceDirectory();
    helper.complete(0, refusal("Unauthorized"));
    // A refusal says nothing about whether the route exists, so the flag stays empty and does not
    // become false.
    EXPECT_EQ(voices->voiceDirectoryRouteAvailable.get(), std::nullopt);
}

TEST_F(VoiceLoaders, AFailedProfileLoadEmptiesTheList) {
    voices->loadVoiceProfiles({});
    // The entry without a name is skipped and the one with an empty name is kept, which gives 1.
    // The directory is stricter and drops an empty name too.
    helper.complete(0, ScriptedHelperRunner::success(
                           {{"profiles", JSONArray{JSONObject{{"name", ""}}, JSONObject{{"embeddings", JSONValue(2)}}}}}));
    ASSERT_EQ(voices->voiceProfiles().size(), 1) << "an empty name is still a profile";
    voices->loadVoiceProfiles({});
    helper.complete(1, refusal("Server stopped"));
    // Unlike the directory, the profile list does not survive a failed load.
    EXPECT_TRUE(voices->voiceProfiles().isEmpty());
}

TEST_F(VoiceLoaders, RetainedChunksAreWholeNumbersWithoutRepeats) {
    // The session must match the one being loaded, otherwise no command would run.
    lastReviewSession = "s1";
    bool done = false;
    voices->loadRetainedAudio("s1", [&] { done = true; });
    EXPECT_EQ(helper.request(0).arguments, (QStringList{"review-audio-list", "--session", "s1"}));
    // The repeated 3 counts once, 4.7 is cut to 4 and not rounded to 5, and the text "5" is
    // skipped because it is not a number, which leaves 3 and 4.
    helper.complete(0, ScriptedHelperRunner::success(
                           {{"chunks", JSONArray{JSONValue(3), JSONValue(3), JSONValue(4.7), JSONValue("5")}}}));
    EXPECT_EQ(voices->retainedAudioChunks.get(), (QSet<qint64>{3, 4}));
    EXPECT_TRUE(done);
}

TEST_F(VoiceLoaders, RetainedAudioOfAReviewClosedOrReplacedMeanwhileIsDropped) {
    lastReviewSession = "s1";
    voices->loadRetainedAudio("s1", {});
    lastReviewSession = "s2";
    voices->loadRetainedAudio("s2", {});
    // The replies arrive in reverse order. Without a check on arrival, the late reply for s1 would
    // replace the 9 of s2 with its own 1.
    helper.complete(1, ScriptedHelperRunner::success({{"chunks", JSONArray{JSONValue(9)}}}));
    helper.complete(0, ScriptedHelperRunner::success({{"chunks", JSONArray{JSONValue(1)}}}));
    EXPECT_EQ(voices->retainedAudioChunks.get(), QSet<qint64>{9});

    // This session is turned away before a command is sent, so the count stays at the two calls
    // made above.
    voices->loadRetainedAudio("other", {});
    EXPECT_EQ(helper.callCount(), 2) << "a meeting that is not the review's is not asked for";
}

}  // namespace
