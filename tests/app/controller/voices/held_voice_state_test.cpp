// The held-voice state against the scripted helper and the manual clock: the queued loads, what
// each answer or failure leaves, the naming preview, apply, resume and undo with their arguments,
// and the discard in batches.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "models/json/json_value_parse.h"
#include "support-app/printers.h"

namespace {

// Text that is not a JSON object fails the test here and yields an empty object, so the test goes
// on to its other checks without reading an empty optional.
JSONObject heldStateJson(const QByteArray& json) {
    const std::optional<JSONValue> value = parseJSONText(json);
    EXPECT_TRUE(value && value->objectValue()) << json.constData();
    return value && value->objectValue() ? *value->objectValue() : JSONObject();
}

HelperResult heldReply(const QByteArray& details, const QString& message = {}) {
    return ScriptedHelperRunner::success(heldStateJson(details), message);
}

// All samples belong to session m1 and are numbered from 0, so a later batch can be written as a
// slice: heldSamples(400).mid(200) is samples 200 to 399.
QList<HeldSampleRef> heldSamples(qsizetype count) {
    QList<HeldSampleRef> samples;
    for (qsizetype index = 0; index < count; ++index) samples.append(HeldSampleRef(QStringLiteral("m1"), index));
    return samples;
}

// The tests only need a recognisable value that the apply command must hand back unchanged.
const QByteArray heldHash(64, 'c');

class HeldVoiceStateTest : public ControllerFixture {
protected:
    HeldVoiceState& held() { return model().heldVoices(); }
    QStringList arguments(const QString& subcommand) const {
        // The index is negative when the subcommand has not run. The empty list then makes a
        // comparison fail instead of reading a request that does not exist.
        const qsizetype index = latestCall(subcommand);
        return index < 0 ? QStringList() : helper.request(index).arguments;
    }

    // A preview receipt the server gave, expiring the given seconds after the clock's now; the
    // extra keys (each after a comma) replace its own.
    JSONObject previewDetails(qint64 expiresInSeconds, const QByteArray& extra = {}) {
        // The receipt's time is in milliseconds since the epoch, so 600 seconds add 600,000. With
        // 0 the receipt expires at exactly the clock's present time, the edge that the expiry test
        // uses.
        const qint64 expires = clock.now().toMSecsSinceEpoch() + expiresInSeconds * 1000;
        JSONObject details = heldStateJson(
            R"({"kind":"preview","httpStatus":200,"speaker":"Ana","previewHash":")" + heldHash +
            R"(","expiresAt":)" + QByteArray::number(expires) +
            R"(,"members":[{"sessionId":"m1","chunkIndex":0,"status":"ready"}]})");
        // The leading comma is cut off and the rest put in braces: ,"owner":true becomes
        // {"owner":true}. Inserting replaces a key that is already there, so even the member list
        // can be exchanged this way.
        if (!extra.isEmpty()) {
            const JSONObject overrides = heldStateJson("{" + extra.mid(1) + "}");
            for (auto item = overrides.cbegin(); item != overrides.cend(); ++item) details.insert(item.key(), item.value());
        }
        return details;
    }

    // Naming offered and a preview of m1#0 and m1#1 awaiting confirmation.
    void previewTwoSamples(const QByteArray& extra = {}) {
        // Without this flag the naming call would be refused before any preview was requested, and
        // there would be nothing to answer.
        held().heldNamingAvailable.set(true);
        held().nameHeld(heldSamples(2), QStringLiteral("Ana"));
        answer(QStringLiteral("voice-held-preview"), ScriptedHelperRunner::success(previewDetails(600, extra), QStringLiteral("Preview ready")));
        // A failed assertion returns from this helper only. The calling test would go on without a
        // preview.
        ASSERT_TRUE(held().heldNamingPreview.get());
    }

    // Answers the reload chain of held audio, groups and history with naming still offered.
    void answerHeldReloads() {
        // The order is that of the requests, each of which is sent only once the one before it is
        // answered. The groups reply has to offer naming, because otherwise the history is not
        // requested and the last answer would have no call to go to.
        answer(QStringLiteral("voice-ext-audio"), heldReply(R"({"state":"ready","sessions":[]})"));
        answer(QStringLiteral("voice-held-groups"), heldReply(R"({"state":"ready","namingAvailable":true})"));
        answer(QStringLiteral("voice-held-batches"), heldReply(R"({"batches":[]})"));
    }
};

// Merely creating the state runs no helper command. The speaker model counts as present until a
// groups answer says otherwise, which matters because a naming cannot be applied while that flag
// is off.
TEST_F(HeldVoiceStateTest, startsEmptyWithOnlyTheSpeakerModelFlagSet) {
    HeldVoiceState& state = held();
    EXPECT_TRUE(state.heldGroupsSpeakerModel.get());
    EXPECT_FALSE(state.extAudioLoading.get() || state.heldGroupsLoading.get() || state.heldNamingAvailable.get() ||
                 state.addVoiceBusy.get() || state.heldNamingShowReview.get() || state.extAudioLoadFailed.get());
    EXPECT_FALSE(state.heldGroupsState.get() || state.heldNamingPreview.get() || state.heldNamingResult.get() ||
                 state.addVoiceResult.get() || state.namingHeldGroup.get());
    EXPECT_EQ(state.heldGroupsGeneration.get(), 0);
    EXPECT_TRUE(state.heldGroups->isEmpty() && state.extAudioSessions->isEmpty());
    EXPECT_EQ(HeldVoiceState::heldDiscardBatchSize, 200);
    EXPECT_EQ(helper.callCount(), 0);
}

// A load is two calls, audio and then groups, and the loading flag covers both. Requests made
// meanwhile are merged into a single further round: three during the audio call and one during the
// groups call still give two rounds, four calls in all.
TEST_F(HeldVoiceStateTest, loadsAskedForDuringALoadRunExactlyOnceMore) {
    int firstDone = 0, queuedDone = 0;
    held().loadExtAudio([&] { ++firstDone; });
    for (int request = 0; request < 3; ++request) held().loadExtAudio([&] { ++queuedDone; });
    // The callbacks of queued requests run at once, without waiting for the round they asked for.
    EXPECT_EQ(queuedDone, 3);
    EXPECT_EQ(callsOf(QStringLiteral("voice-ext-audio")), 1);

    answer(QStringLiteral("voice-ext-audio"), heldReply(R"({"state":"ready","sessions":[{"sessionId":"m1"}]})"));
    EXPECT_TRUE(held().extAudioLoading.get());
    held().loadExtAudio();  // queued while the groups load
    answer(QStringLiteral("voice-held-groups"), heldReply(R"({"state":"ready"})"));
    EXPECT_EQ(callsOf(QStringLiteral("voice-ext-audio")), 2);
    // The first caller is told only after the extra round has ended too, so its callback finds the
    // newest lists.
    EXPECT_EQ(firstDone, 0);

    answer(QStringLiteral("voice-ext-audio"), heldReply(R"({"state":"ready","sessions":[]})"));
    answer(QStringLiteral("voice-held-groups"), heldReply(R"({"state":"ready"})"));
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(subcommands(), (QStringList{"voice-ext-audio", "voice-held-groups", "voice-ext-audio", "voice-held-groups"}));
    EXPECT_FALSE(held().extAudioLoading.get());
}

// An absent route and an empty list each give a sentence of their own without counting as a
// failure. Only a refused call sets the failure flag.
TEST_F(HeldVoiceStateTest, heldAudioAnswersAndFailuresEachLeaveTheirNotice) {
    struct Case {
        HelperResult reply;
        qsizetype sessions;
        std::optional<QString> error;
        bool failed;
    };
    // The order matters, as the cases share one state. The third must clear the error left by the
    // second, and the refusal must drop the two sessions loaded by the third. Of that case's four
    // entries, the one with an empty id and the bare number 3 are skipped.
    const QList<Case> cases{
        {heldReply(R"({"state":"route_absent","sessions":[]})"), 0, HeldVoiceState::extAudioRouteAbsentText, false},
        {heldReply(R"({"sessions":[]})"), 0, HeldVoiceState::nothingHeldText, false},
        {heldReply(R"({"sessions":[{"sessionId":"m1"},{"sessionId":""},3,{"sessionId":"m2"}]})"), 2, std::nullopt, false},
        {refusal(QStringLiteral("Server stopped")), 0, QStringLiteral("Server stopped"), true},
    };
    for (const Case& item : cases) {
        held().loadExtAudio();
        answer(QStringLiteral("voice-ext-audio"), item.reply);
        // The groups load all the same.
        answer(QStringLiteral("voice-held-groups"), heldReply(R"({"state":"ready"})"));
        EXPECT_EQ(held().extAudioSessions->size(), item.sessions);
        EXPECT_EQ(held().extAudioError.get(), item.error);
        EXPECT_EQ(held().extAudioLoadFailed.get(), item.failed);
    }
    EXPECT_EQ(callsOf(QStringLiteral("voice-held-groups")), 4);
}

// An answer that does not mention naming counts as one that withdraws it: the history is emptied,
// the preview is dropped and the review closes.
TEST_F(HeldVoiceStateTest, aGroupsAnswerWithoutNamingClosesTheReviewAndRunsNoHistory) {
    previewTwoSamples();
    // The history is set directly, so that there is something for the answer to clear.
    held().heldNamingBatches.set({*HeldNamingBatch::decode(JSONValue(heldStateJson(R"({"batchId":"b"})")))});
    held().loadHeldGroups();
    // The reply is deliberately uneven. A missing state reads as "ready", group x is skipped for
    // having no members, and pending is the string "3", which is not converted and counts as 0.
    // The missing speaker model entry reads as true.
    answer(QStringLiteral("voice-held-groups"), heldReply(R"({"groups":[{"id":"g","members":[{"sessionId":"m1","chunkIndex":1}]},{"id":"x"}],
        "loose":[{"sessionId":"m2","chunkIndex":0}],"pending":"3","samples":9})"));
    EXPECT_EQ(held().heldGroupsState.get(), "ready");
    EXPECT_EQ(held().heldGroups->size(), 1);
    EXPECT_EQ(held().heldLoose->size(), 1);
    EXPECT_EQ(held().heldGroupsPending.get(), 0);
    EXPECT_EQ(held().heldGroupsSamples.get(), 9);
    EXPECT_TRUE(held().heldGroupsSpeakerModel.get());
    EXPECT_FALSE(held().heldNamingAvailable.get());
    EXPECT_TRUE(held().heldNamingBatches->isEmpty());
    EXPECT_FALSE(held().heldNamingPreview.get());
    EXPECT_FALSE(held().heldNamingShowReview.get());
    EXPECT_EQ(callsOf(QStringLiteral("voice-held-batches")), 0);
}

// A failure is treated more gently than an answer without naming. Groups and the pending count are
// emptied and naming is switched off, but the other counts, the speaker model flag, the history
// and an open preview stay as the last good answer left them.
TEST_F(HeldVoiceStateTest, aFailedGroupsLoadClearsTheListsButKeepsCountsHistoryAndPreview) {
    held().loadHeldGroups();
    answer(QStringLiteral("voice-held-groups"),
           heldReply(R"({"groups":[{"id":"g","members":[{"sessionId":"m1","chunkIndex":1}]}],"pending":2,"samples":7,
                         "embedded":5,"unusable":1,"speakerModel":false,"namingAvailable":true})"));
    answer(QStringLiteral("voice-held-batches"), heldReply(R"({"batches":[{"batchId":"b1","status":"partial"}]})"));
    held().heldNamingPreview.set(HeldNamingReceipt(previewDetails(600)));

    held().loadHeldGroups();
    answer(QStringLiteral("voice-held-groups"), refusal(QStringLiteral("Unauthorized")));
    EXPECT_EQ(held().heldGroupsState.get(), "error");
    EXPECT_EQ(held().heldGroupsError.get(), "Unauthorized");
    EXPECT_FALSE(held().heldNamingAvailable.get());
    EXPECT_TRUE(held().heldGroups->isEmpty());
    // Pending falls from 2 to 0, while samples, embedded and unusable keep their 7, 5 and 1.
    EXPECT_EQ(held().heldGroupsPending.get(), 0);
    EXPECT_EQ(held().heldGroupsSamples.get(), 7);
    EXPECT_EQ(held().heldGroupsEmbedded.get(), 5);
    EXPECT_EQ(held().heldGroupsUnusable.get(), 1);
    EXPECT_FALSE(held().heldGroupsSpeakerModel.get());
    EXPECT_EQ(held().heldNamingBatches->size(), 1);
    EXPECT_TRUE(held().heldNamingPreview.get());
    // The one call dates from the first load. The failed load does not go on to the history.
    EXPECT_EQ(callsOf(QStringLiteral("voice-held-batches")), 1);
}

// Of the two entries in the first reply the one without a batch id is skipped, leaving one. That
// one survives the failure beside the error text, and the next good answer replaces the list and
// clears the error.
TEST_F(HeldVoiceStateTest, aFailedHistoryLoadKeepsTheHistoryUntilTheNextAnswer) {
    held().heldNamingAvailable.set(true);
    held().loadHeldNamingBatches();
    answer(QStringLiteral("voice-held-batches"), heldReply(R"({"batches":[{"batchId":"b1"},{"status":"x"}]})"));
    held().loadHeldNamingBatches();
    answer(QStringLiteral("voice-held-batches"),
           refusal(QStringLiteral("Interrupted naming history could not be read. Refresh to retry.")));
    EXPECT_EQ(held().heldNamingBatches->size(), 1);
    EXPECT_EQ(held().heldNamingHistoryError.get(), "Interrupted naming history could not be read. Refresh to retry.");
    held().loadHeldNamingBatches();
    answer(QStringLiteral("voice-held-batches"), heldReply(R"({"batches":[]})"));
    EXPECT_FALSE(held().heldNamingHistoryError.get());
    EXPECT_TRUE(held().heldNamingBatches->isEmpty());
}

TEST_F(HeldVoiceStateTest, namesAreRefusedBeforeAnythingRuns) {
    struct Case {
        bool available;
        const char* name;
        QString result;
    };
    // The name is trimmed before it is measured: " A \n" comes down to the single letter A, which
    // is too short.
    for (const Case& item : {Case{false, "Ana", HeldVoiceState::namingUnavailableText},
                             Case{true, " A \n", HeldVoiceState::nameTooShortText}}) {
        held().heldNamingAvailable.set(item.available);
        held().nameHeld(heldSamples(1), QString::fromUtf8(item.name));
        EXPECT_EQ(held().addVoiceResult.get(), item.result) << item.name;
    }
    // The last round of the loop left naming available, so here it is the empty sample list alone
    // that stops the call.
    held().nameHeld({}, QStringLiteral("Ana"));
    EXPECT_EQ(helper.callCount(), 0);
}

// The helper reads a typed name as free text, so a name that begins with hyphens is previewed as typed.
TEST_F(HeldVoiceStateTest, aNameBeginningWithTwoHyphensIsPreviewedAsTyped) {
    held().heldNamingAvailable.set(true);
    held().nameHeld(heldSamples(1), QStringLiteral(" --listened "));
    EXPECT_FALSE(held().addVoiceResult.get());
    // The surrounding spaces are removed, and the name stays a separate argument directly after
    // --name. In the member list chunkIndex comes before sessionId, and the tests compare this
    // text exactly.
    EXPECT_EQ(arguments(QStringLiteral("voice-held-preview")),
              (QStringList{"voice-held-preview", "--name", "--listened", "--members",
                           R"([{"chunkIndex":0,"sessionId":"m1"}])"}));
}

// The helper call can succeed while the server refused: the status inside the details decides.
// With 409 only the message is shown and no review opens, and the busy flag is released so that
// the next attempt can go out.
TEST_F(HeldVoiceStateTest, aPreviewOf200BecomesTheReviewWhileA409OnlyExplains) {
    held().heldNamingAvailable.set(true);
    held().nameHeld(heldSamples(2), QStringLiteral("  Ana Lima\n"));
    EXPECT_TRUE(held().addVoiceBusy.get());
    EXPECT_EQ(arguments(QStringLiteral("voice-held-preview")),
              (QStringList{"voice-held-preview", "--name", "Ana Lima", "--members",
                           R"([{"chunkIndex":0,"sessionId":"m1"},{"chunkIndex":1,"sessionId":"m1"}])"}));
    answer(QStringLiteral("voice-held-preview"),
           heldReply(R"({"httpStatus":409,"state":"refused","kind":"preview","message":"Busy"})", QStringLiteral("Busy")));
    EXPECT_FALSE(held().heldNamingPreview.get());
    EXPECT_FALSE(held().heldNamingShowReview.get());
    EXPECT_EQ(held().addVoiceResult.get(), "Busy");
    EXPECT_FALSE(held().addVoiceBusy.get());

    held().nameHeld(heldSamples(2), QStringLiteral("Ana"));
    answer(QStringLiteral("voice-held-preview"), ScriptedHelperRunner::success(previewDetails(600), QStringLiteral("Naming receipt ready")));
    ASSERT_TRUE(held().heldNamingPreview.get());
    EXPECT_TRUE(held().heldNamingShowReview.get());
    EXPECT_EQ(held().addVoiceResult.get(), "Naming receipt ready");
    // This receipt asks for no acknowledgement, so it can be applied as it stands.
    EXPECT_TRUE(held().heldNamingCanApply());
}

// The first seven arguments are the same in each case: subcommand, name, members and preview hash
// with their flags. What follows depends on the acknowledgements.
TEST_F(HeldVoiceStateTest, applyArgumentsEndWithTheAcknowledgementsGiven) {
    struct Case {
        const char* extra;
        bool ownerAck, listened;
        QStringList tail;
    };
    // The third case gives the listening acknowledgement although the preview did not ask for it,
    // and it is sent all the same.
    for (const Case& item : {Case{"", false, false, {"--confirm"}},
                             Case{R"(,"owner":true,"requiresListening":true)", true, true,
                                  {"--confirm", "--owner-ack", "--listened"}},
                             Case{"", false, true, {"--confirm", "--listened"}}}) {
        // Each round needs a new preview, because the refused apply at its end drops the old one.
        previewTwoSamples(item.extra);
        held().heldNamingOwnerAck.set(item.ownerAck);
        held().heldNamingListened.set(item.listened);
        held().applyHeldNaming();
        const QStringList sent = arguments(QStringLiteral("voice-held-apply"));
        EXPECT_EQ(sent.mid(0, 7), (QStringList{"voice-held-apply", "--name", "Ana", "--members",
                                                R"([{"chunkIndex":0,"sessionId":"m1"},{"chunkIndex":1,"sessionId":"m1"}])",
                                                "--preview-hash", QString::fromLatin1(heldHash)}));
        EXPECT_EQ(sent.mid(7), item.tail);
        answer(QStringLiteral("voice-held-apply"), refusal(QStringLiteral("Server stopped")));
        // The failed apply goes on to reload the history. That call is answered too, so that
        // nothing is left open when the next round starts.
        answer(QStringLiteral("voice-held-batches"), heldReply(R"({"batches":[]})"));
    }
}

// Having listened does not stand in for the owner's acknowledgement. The apply call returns
// without a helper call and leaves the preview open, so the user can still give what is missing.
// The speaker model is a further condition, checked on its own.
TEST_F(HeldVoiceStateTest, aPreviewAskingForTheOwnersAcknowledgementIsNotAppliedWithoutIt) {
    previewTwoSamples(R"(,"owner":true)");
    held().heldNamingListened.set(true);
    EXPECT_FALSE(held().heldNamingCanApply());
    held().applyHeldNaming();
    EXPECT_EQ(callsOf(QStringLiteral("voice-held-apply")), 0);
    EXPECT_TRUE(held().heldNamingPreview.get());
    held().heldNamingOwnerAck.set(true);
    held().heldGroupsSpeakerModel.set(false);
    EXPECT_FALSE(held().heldNamingCanApply());
    held().heldGroupsSpeakerModel.set(true);
    EXPECT_TRUE(held().heldNamingCanApply());
}

// The limit is exclusive: a receipt whose expiry equals the present time has already expired.
// Unlike a missing acknowledgement this cannot be put right within the review, so the preview, the
// review and the acknowledgement are all cleared.
TEST_F(HeldVoiceStateTest, aPreviewExpiringNowIsRefusedWithoutRunningTheApply) {
    previewTwoSamples();
    held().heldNamingPreview.set(HeldNamingReceipt(previewDetails(0)));
    held().heldNamingListened.set(true);
    EXPECT_FALSE(held().heldNamingCanApply());
    held().applyHeldNaming();
    EXPECT_EQ(held().addVoiceResult.get(), HeldVoiceState::previewExpiredText);
    EXPECT_FALSE(held().heldNamingPreview.get());
    EXPECT_FALSE(held().heldNamingShowReview.get());
    EXPECT_FALSE(held().heldNamingListened.get());
    EXPECT_EQ(callsOf(QStringLiteral("voice-held-apply")), 0);
}

// The counts appear as soon as the apply answers, but the state stays busy until held audio,
// groups, history and directory have been reloaded in that order. The caller's callback runs only
// after the last of them.
TEST_F(HeldVoiceStateTest, anAppliedNamingReportsCountsAndReloadsHeldAudioThenTheDirectory) {
    previewTwoSamples();
    held().namingHeldGroup.set(QStringLiteral("g1"));
    int done = 0;
    held().applyHeldNaming([&] { ++done; });
    // The sentence takes 1 from enrolled and 5 from the labelled count of the applied meeting. The
    // partial flag adds the closing remark about review.
    answer(QStringLiteral("voice-held-apply"),
           heldReply(R"({"kind":"applied","enrolled":1,"partial":true,"meetings":[{"sessionId":"m1","status":"applied","labelled":5}]})",
                     QStringLiteral("Applied")));
    EXPECT_EQ(held().addVoiceResult.get(), "1 samples enrolled · 5 segments labelled. Some meetings need review.");
    EXPECT_EQ(held().heldGroupsGeneration.get(), 1);
    EXPECT_FALSE(held().namingHeldGroup.get());
    EXPECT_FALSE(held().heldNamingPreview.get());
    ASSERT_TRUE(held().heldNamingResult.get());
    EXPECT_EQ(held().heldNamingResult.get()->kind, "applied");
    EXPECT_TRUE(held().addVoiceBusy.get());
    answerHeldReloads();
    EXPECT_EQ(arguments(QStringLiteral("voice-directory")), (QStringList{"voice-directory", "--refresh"}));
    // The directory has been requested but not answered, so the callback must still be waiting.
    EXPECT_EQ(done, 0);
    answer(QStringLiteral("voice-directory"), heldReply(R"({"profiles":[]})"));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(held().addVoiceBusy.get());
}

// The earlier result is still the last thing known to have happened, so a failed apply leaves it
// in place. The preview is dropped, and only the history is reloaded: the generation stays 0.
TEST_F(HeldVoiceStateTest, aFailedApplyDropsThePreviewKeepsTheResultAndReloadsHistory) {
    held().heldNamingResult.set(HeldNamingReceipt(heldStateJson(R"({"kind":"undone"})")));
    previewTwoSamples();
    held().applyHeldNaming();
    answer(QStringLiteral("voice-held-apply"),
           refusal(QStringLiteral("Server stopped. Refresh to review any interrupted naming before retrying.")));
    EXPECT_EQ(held().addVoiceResult.get(), "Server stopped. Refresh to review any interrupted naming before retrying.");
    EXPECT_FALSE(held().heldNamingPreview.get());
    EXPECT_EQ(held().heldNamingResult.get()->kind, "undone");
    EXPECT_EQ(callsOf(QStringLiteral("voice-held-batches")), 1);
    EXPECT_EQ(held().heldGroupsGeneration.get(), 0);
}

// The apply command must name the members of the resumed receipt, m9#4, and not the two samples
// that were first chosen.
TEST_F(HeldVoiceStateTest, aResumedPreviewReplacesTheMembersTheApplySends) {
    previewTwoSamples();
    held().heldNamingOwnerAck.set(true);
    const HeldNamingBatch batch = *HeldNamingBatch::decode(JSONValue(heldStateJson(R"({"batchId":"b-7"})")));
    held().resumeHeldNaming(batch);
    EXPECT_EQ(arguments(QStringLiteral("voice-held-resume")),
              (QStringList{"voice-held-resume", "--batch-id", "b-7", "--confirm"}));
    answer(QStringLiteral("voice-held-resume"),
           ScriptedHelperRunner::success(
               previewDetails(600, R"(,"members":[{"sessionId":"m9","chunkIndex":4,"status":"ready"}])")));
    // An acknowledgement given for the earlier preview does not carry over to the new one.
    EXPECT_FALSE(held().heldNamingOwnerAck.get());
    EXPECT_TRUE(held().heldNamingShowReview.get());
    held().applyHeldNaming();
    // Position 4 is the member list, after the subcommand, --name, the name and --members.
    EXPECT_EQ(arguments(QStringLiteral("voice-held-apply")).value(4), R"([{"chunkIndex":4,"sessionId":"m9"}])");

    // A resume that is no new preview only becomes the result.
    answer(QStringLiteral("voice-held-apply"), refusal(QStringLiteral("Unauthorized")));
    answer(QStringLiteral("voice-held-batches"), heldReply(R"({"batches":[]})"));
    held().resumeHeldNaming(batch);
    answer(QStringLiteral("voice-held-resume"), heldReply(R"({"kind":"applied"})", QStringLiteral("Resumed")));
    EXPECT_EQ(held().heldNamingResult.get()->kind, "applied");
    EXPECT_EQ(held().addVoiceResult.get(), "Resumed");
    // The one history call belongs to the refused apply. A resume that ends without a preview does
    // not add another.
    EXPECT_EQ(callsOf(QStringLiteral("voice-held-batches")), 1);
}

// An undo changes labels and profiles but not the held samples, so the generation stays 0 and held
// audio is not loaded again.
TEST_F(HeldVoiceStateTest, anUndoBecomesTheResultAndReloadsHistoryAndDirectoryButNotHeldAudio) {
    struct Case {
        const char* details;
        const char* result;
    };
    held().heldNamingAvailable.set(true);
    for (const Case& item : {
             // The 4 is the labelled count of the reverted meeting, and partial adds the last
             // sentence. Both replies carry the message "Batch busy", which is shown only for the
             // refusal, whose kind has no sentence built from counts.
             Case{R"({"kind":"undone","partial":true,"meetings":[{"sessionId":"a","status":"reverted","labelled":4}]})",
                  "4 segments restored. Voice samples stay enrolled; deleted audio stays deleted. Some copies still need "
                  "review."},
             Case{R"({"kind":"refused","httpStatus":409})", "Batch busy"},
         }) {
        held().undoHeldNaming(QStringLiteral("handle_1"));
        EXPECT_EQ(arguments(QStringLiteral("voice-held-undo")),
                  (QStringList{"voice-held-undo", "--batch-id", "handle_1", "--confirm"}));
        answer(QStringLiteral("voice-held-undo"), heldReply(item.details, QStringLiteral("Batch busy")));
        EXPECT_EQ(held().addVoiceResult.get(), QString::fromUtf8(item.result));
        answer(QStringLiteral("voice-held-batches"), heldReply(R"({"batches":[]})"));
        answer(QStringLiteral("voice-directory"), heldReply(R"({"profiles":[]})"));
        EXPECT_FALSE(held().addVoiceBusy.get());
    }
    // Even a refused undo replaces the result kept from the one before.
    EXPECT_EQ(held().heldNamingResult.get()->kind, "refused");
    EXPECT_EQ(held().heldGroupsGeneration.get(), 0);
    EXPECT_EQ(callsOf(QStringLiteral("voice-ext-audio")), 0);
}

// The first two calls meet a state where naming is not offered, the later ones a state that is
// busy. None reaches the helper, and the message of the preview stays, so an ignored call leaves
// no trace. Cancelling is held back while busy as well.
TEST_F(HeldVoiceStateTest, resumeAndUndoDoNothingWithoutNamingOrWhileBusy) {
    const HeldNamingBatch batch = *HeldNamingBatch::decode(JSONValue(heldStateJson(R"({"batchId":"b"})")));
    held().resumeHeldNaming(batch);
    held().undoHeldNaming(QStringLiteral("b"));
    previewTwoSamples();
    held().addVoiceBusy.set(true);
    held().resumeHeldNaming(batch);
    held().undoHeldNaming(QStringLiteral("b"));
    held().cancelHeldNamingPreview();
    EXPECT_TRUE(held().heldNamingPreview.get());
    EXPECT_EQ(subcommands(), QStringList{"voice-held-preview"});
    EXPECT_EQ(held().addVoiceResult.get(), "Preview ready");
}

// 450 samples make batches of 200, 200 and 50. The second fails, so the last 50 are never sent.
// Since 200 samples are already gone, the lists are out of date and are reloaded despite the
// error.
TEST_F(HeldVoiceStateTest, discardOf450StopsAtTheFailingSecondBatchAndReloadsHeldAudio) {
    held().discardHeld(heldSamples(450));
    EXPECT_TRUE(held().addVoiceBusy.get());
    // Position 2 is the member list of the discard command.
    EXPECT_EQ(arguments(QStringLiteral("voice-held-discard")).value(2), heldMembersJSON(heldSamples(200)));
    answer(QStringLiteral("voice-held-discard"), heldReply(R"({"removed":200,"missing":[]})"));
    EXPECT_EQ(arguments(QStringLiteral("voice-held-discard")).value(2), heldMembersJSON(heldSamples(400).mid(200)));
    answer(QStringLiteral("voice-held-discard"), refusal(QStringLiteral("Server stopped")));
    EXPECT_EQ(held().addVoiceResult.get(), "Discarded 200 of 450 samples before an error: Server stopped");
    EXPECT_EQ(callsOf(QStringLiteral("voice-held-discard")), 2);
    EXPECT_EQ(held().heldGroupsGeneration.get(), 1);
    answerHeldReloads();
    // Counted again after the reloads, to show that finishing them does not start the third batch.
    EXPECT_EQ(callsOf(QStringLiteral("voice-held-discard")), 2);
    EXPECT_FALSE(held().addVoiceBusy.get());
}

// The total is added up from the replies, not from the samples sent: two samples with 0 removed
// report 0, and then nothing is reloaded. 201 samples go out as 200 and 1. The helper's own
// message does not appear.
TEST_F(HeldVoiceStateTest, discardSendsBatchesOf200AndCountsWhatWasRemoved) {
    struct Case {
        qsizetype samples;
        QList<qint64> removed;
        const char* result;
        qsizetype reloads;
    };
    for (const Case& item : {Case{201, {200, 1}, "Discarded 201 held samples.", 1},
                             Case{1, {1}, "Discarded 1 held sample.", 1},
                             Case{2, {0}, "Discarded 0 held samples.", 0}}) {
        // Calls add up over the cases, so each case is measured by the difference from its start.
        const qsizetype before = callsOf(QStringLiteral("voice-held-discard"));
        const qsizetype reloadsBefore = callsOf(QStringLiteral("voice-ext-audio"));
        held().discardHeld(heldSamples(item.samples));
        for (const qint64 removed : item.removed)
            answer(QStringLiteral("voice-held-discard"),
                   ScriptedHelperRunner::success({{"removed", JSONValue(removed)}}, QStringLiteral("ignored")));
        EXPECT_EQ(callsOf(QStringLiteral("voice-held-discard")) - before, item.removed.size());
        EXPECT_EQ(held().addVoiceResult.get(), item.result);
        EXPECT_EQ(callsOf(QStringLiteral("voice-ext-audio")) - reloadsBefore, item.reloads);
        // Where nothing was removed there is no reload to answer.
        if (item.reloads) answerHeldReloads();
        EXPECT_FALSE(held().addVoiceBusy.get());
    }
}

// With nothing removed before the error, the text has no "Discarded 0 of 3" in front, and the
// lists are still right and are not reloaded.
TEST_F(HeldVoiceStateTest, aFirstBatchFailureShowsTheErrorAloneAndReloadsNothing) {
    held().discardHeld(heldSamples(3));
    answer(QStringLiteral("voice-held-discard"), refusal(QStringLiteral("Unauthorized")));
    EXPECT_EQ(held().addVoiceResult.get(), "Unauthorized");
    EXPECT_EQ(held().heldGroupsGeneration.get(), 0);
    EXPECT_EQ(subcommands(), QStringList{"voice-held-discard"});
    EXPECT_FALSE(held().addVoiceBusy.get());
}

// Held samples and naming matches share the player but differ in the command: a held sample is
// requested with --ext-chunk, a match with --chunk.
TEST_F(HeldVoiceStateTest, heldSamplesAndMatchesPlayThroughTheSharedPlayer) {
    EXPECT_EQ(HeldVoiceState::heldSampleKey(QStringLiteral("m1"), 0), "held:m1#0");
    held().playHeldGroupSample(HeldSampleRef(QStringLiteral("m1"), 12), QStringLiteral("heldgroup:g1"));
    EXPECT_EQ(model().voices().playingVoice.get(), "held:m1#12");
    EXPECT_EQ(arguments(QStringLiteral("review-audio")),
              (QStringList{"review-audio", "--session", "m1", "--ext-chunk", "12"}));
    held().playHeldNamingMatch(HeldNamingPlayback{QStringLiteral("m2"), 3, 8});
    // The key holds all three values of the match, though the last one, 8, is not sent to the
    // helper. The second playback takes over while the first is still unanswered.
    EXPECT_EQ(model().voices().playingVoice.get(), "naming:m2#3#8");
    EXPECT_EQ(arguments(QStringLiteral("review-audio")), (QStringList{"review-audio", "--session", "m2", "--chunk", "3"}));
    // An expired recording is a successful reply, yet it leaves a note, with the wording kept for
    // matches instead of a general error.
    answer(QStringLiteral("review-audio"), heldReply(R"({"state":"expired"})"));
    ASSERT_TRUE(model().voices().playbackNote.get());
    EXPECT_EQ(model().voices().playbackNote.get()->voice, HeldVoiceState::namingMatchVoice);
    EXPECT_EQ(model().voices().playbackNote.get()->text, HeldVoiceState::namingMatchMissingText);
}

}  // namespace
