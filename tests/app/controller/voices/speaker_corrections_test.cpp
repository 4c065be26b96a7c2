// Corrections in an open speaker review: the commands they run, the pending card built from the
// preview, the notices and errors of applying, and corrections whose meeting is no longer open.
#include <gtest/gtest.h>

#include "speaker_review_fixture.h"
#include "support-app/printers.h"

namespace {

// Shortens the two exchanges that most of these tests repeat: a rename preview with its reply, and
// the replies to the reloads that follow an applied correction.
class SpeakerCorrectionsTest : public SpeakerReviewFixture {
protected:
    // A preview of renaming Ext 2 to the name in this meeting, answered with these details.
    PendingCorrection previewed(const QString& to, const JSONObject& details,
                                CorrectionScope scope = CorrectionScope::thisMeeting) {
        // The scope picks the command: a rename in one meeting runs meeting-relabel, a rename
        // everywhere runs voice-merge. The reply below has to be addressed to the same one.
        review->previewRename(QStringLiteral("Ext 2"), to, scope);
        answer(scope == CorrectionScope::thisMeeting ? "meeting-relabel" : "voice-merge",
               ScriptedHelperRunner::success(details));
        // This check is non-fatal because a fatal gtest assertion cannot be used in a function
        // that returns a value. Falling back to an empty card lets the test go on to its own
        // checks instead of throwing.
        EXPECT_TRUE(review->pendingCorrection.get());
        return review->pendingCorrection.get().value_or(PendingCorrection{});
    }
    // Answers the reloads that follow an applied correction.
    void answerReloads(const QString& sessionId) {
        // Profiles are answered first and the directory last, with the review's own three loads in
        // between. The profile reply holds only Ada, so a second entry in the list afterwards must
        // have been added by the review.
        answer("voice-profiles",
               ScriptedHelperRunner::success({{"profiles", JSONArray{JSONObject{{"name", "Ada"}}}}}));
        answer("meeting-speakers", speakersReply(sessionId));
        answer("review-audio-list", ScriptedHelperRunner::success());
        answer("meeting-content", contentReply(sessionId));
        answer("voice-directory", ScriptedHelperRunner::success());
    }
};

// Walks one review through three previews without cancelling any, so each answer also replaces the
// card before it: a rename here, a merge everywhere, then a removal.
TEST_F(SpeakerCorrectionsTest, previewsSendTheOpenMeetingAndBuildTheCardFromTheServersAnswer) {
    openAndLoad(QStringLiteral("A"));
    review->namingVoice.set(QStringLiteral("Ext 2"));
    review->previewRename(QStringLiteral("Ext 2"), QStringLiteral("ada"), CorrectionScope::thisMeeting, true);
    EXPECT_TRUE(review->mergeInFlight.get());
    EXPECT_EQ(argumentsOfLatest("meeting-relabel"), (QStringList{"meeting-relabel", "--session", "A", "--record-id",
                                                                 "rec-A", "--from", "Ext 2", "--to", "ada"}));
    // The sidecar count is a JSON number and the transcript count is a string, so the card below
    // reads 3 for the first and 0 for the second. A surface absent from the reply also counts as
    // 0.
    answer("meeting-relabel",
           ScriptedHelperRunner::success(
               {{"state", "preview"},
                {"result", JSONObject{{"surfaces", JSONObject{{"sidecar", JSONValue(3)}, {"transcript", "4"}}},
                                      {"similarity", JSONObject{{"Ext 2", JSONValue(0.71)}}},
                                      {"proseStale", JSONValue(true)},
                                      {"training", JSONObject{{"wouldRetract", JSONValue(2)}}}}}}));
    const PendingCorrection pending = review->pendingCorrection.get().value();
    EXPECT_EQ(pending.message, "Renames Ext 2 to ada in this meeting only.");
    EXPECT_EQ(pending.surfaces, (CorrectionSurfaces{3, 0, 0}));
    // Similarity arrives as an object keyed by voice label, and the card takes the entry of the
    // voice being renamed, here 0.71 under Ext 2.
    EXPECT_EQ(pending.similarity, 0.71);
    EXPECT_TRUE(pending.proseStale);
    EXPECT_EQ(pending.wouldRetract, 2);
    // Comes from the fourth argument of previewRename, not from the reply.
    EXPECT_TRUE(pending.isNameAssignment);
    EXPECT_FALSE(pending.createsProfile) << "Ada is known in another letter case";
    EXPECT_FALSE(pending.refused);
    EXPECT_EQ(pending.sessionId, "A");
    // The id joins source, target and scope, so the same rename in the other scope has a different
    // id.
    EXPECT_EQ(pending.id(), "Ext 2->ada@thisMeeting");
    // The answered preview ends both the naming of the voice and the busy flag; the flag was still
    // up before the reply.
    EXPECT_FALSE(review->namingVoice.get());
    EXPECT_FALSE(review->mergeInFlight.get());

    // A merge everywhere carries neither session nor record id, since it is not bound to the open
    // meeting. Grace matches no loaded profile, so this card announces a new one.
    review->previewRename(QStringLiteral("Ext 2"), QStringLiteral("Grace"), CorrectionScope::everywhere);
    EXPECT_EQ(argumentsOfLatest("voice-merge"), (QStringList{"voice-merge", "--into", "Grace", "--from", "Ext 2"}));
    // A refusal without a message gets the fixed sentence below. One that brings its own message
    // keeps it, as the declined card in a later test shows.
    answer("voice-merge", ScriptedHelperRunner::success({{"state", "refused"}}));
    EXPECT_EQ(review->pendingCorrection.get()->message, "The server declined this, so nothing was applied.");
    EXPECT_TRUE(review->pendingCorrection.get()->createsProfile);
    EXPECT_TRUE(review->pendingCorrection.get()->refused);

    review->previewDeattribution(QStringLiteral("Ada"));
    EXPECT_EQ(argumentsOfLatest("meeting-deattribute"),
              (QStringList{"meeting-deattribute", "--session", "A", "--record-id", "rec-A", "--from", "Ada"}));
    // For an unfinished earlier correction the review uses its own wording and drops the server's
    // message. This state also makes the card forceable, which is what forceCorrection is for.
    answer("meeting-deattribute",
           ScriptedHelperRunner::success({{"state", "pending_correction"}, {"message", "ignored"}}));
    const PendingCorrection removal = review->pendingCorrection.get().value();
    EXPECT_TRUE(removal.forceable);
    // A removal has no target name, so a fixed marker takes its place in the id.
    EXPECT_EQ(removal.id(), "Ada->«unidentified»@thisMeeting");
    EXPECT_TRUE(removal.message.startsWith("An earlier correction on this meeting never finished"));
}

// The helper reads a name as free text whatever it begins with, so a name beginning with hyphens
// is previewed like any other, in every scope.
TEST_F(SpeakerCorrectionsTest, aNameBeginningWithTwoHyphensIsPreviewedAsTyped) {
    openAndLoad(QStringLiteral("A"));
    // Runs once per scope, so each of the two commands gets the hyphenated name. The card is
    // cancelled at the end of each pass so that the next one starts without it.
    for (CorrectionScope scope : correction_scope::allCases) {
        const PendingCorrection pending = previewed(QStringLiteral("--force"), {{"state", "preview"}}, scope);
        EXPECT_EQ(pending.id(), "Ext 2->--force@" + correction_scope::rawValue(scope));
        EXPECT_FALSE(inbox.reviewError.get());
        review->cancelCorrection();
    }
    // The last argument is the name that follows --to, not the force flag. Nothing was confirmed
    // here, so --confirm is absent.
    EXPECT_EQ(argumentsOfLatest("meeting-relabel"), (QStringList{"meeting-relabel", "--session", "A", "--record-id",
                                                                 "rec-A", "--from", "Ext 2", "--to", "--force"}));
    EXPECT_EQ(argumentsOfLatest("voice-merge"), (QStringList{"voice-merge", "--into", "--force", "--from", "Ext 2"}));
}

TEST_F(SpeakerCorrectionsTest, theSameNameOrAReadOnlyMeetingRunsNothing) {
    openAndLoad(QStringLiteral("A"));
    // Taken after the opening's loads, so later counts show only what the calls under test add.
    const qsizetype callsBefore = helper.callCount();
    review->previewRename(QStringLiteral("Ada"), QStringLiteral("Ada"), CorrectionScope::thisMeeting);
    EXPECT_FALSE(review->mergeInFlight.get());
    EXPECT_FALSE(inbox.reviewError.get());

    // The reply marks the meeting as not mutable, which is what turns the corrections below away.
    review->openSpeakerReview(QStringLiteral("R"));
    answer("meeting-speakers", speakersReply("R", false));
    review->previewDeattribution(QStringLiteral("Ada"));
    EXPECT_EQ(inbox.reviewError.get(), SpeakerReviewState::readOnlyMeetingText);
    review->confirmVoice(QStringLiteral("Ada"));
    // Two calls are expected from opening R up to this point. A removal preview or a voice
    // confirmation that got through would make it three or more.
    EXPECT_EQ(helper.callCount(), callsBefore + 2) << "only the opening's own loads ran";
}

TEST_F(SpeakerCorrectionsTest, aPreviewAnsweredAfterAnotherReviewOpenedIsDropped) {
    openAndLoad(QStringLiteral("A"));
    review->previewRename(QStringLiteral("Ext 2"), QStringLiteral("Grace"), CorrectionScope::thisMeeting);
    // The call's index is kept so that it can be answered after B has opened, out of the usual
    // order.
    const qsizetype previewOfA = latestCall("meeting-relabel");
    openAndLoad(QStringLiteral("B"));
    // Opening another review does not lower the flag, because A's preview is still running. Its
    // late reply must still lower it, even though the card is thrown away; otherwise the flag
    // would stay up for B.
    EXPECT_TRUE(review->mergeInFlight.get());
    helper.complete(previewOfA, ScriptedHelperRunner::success({{"state", "preview"}}));
    EXPECT_FALSE(review->pendingCorrection.get());
    EXPECT_FALSE(review->mergeInFlight.get());

    review->previewRename(QStringLiteral("Ext 2"), QStringLiteral("Grace"), CorrectionScope::thisMeeting);
    const qsizetype failingPreview = latestCall("meeting-relabel");
    // The same holds for a failure: once the review is closed, its error is not shown in the
    // inbox.
    review->closeSpeakerReview();
    helper.complete(failingPreview, refusal("Server stopped"));
    EXPECT_FALSE(inbox.reviewError.get());
}

TEST_F(SpeakerCorrectionsTest, anApplyAfterTheReviewChangedIsDroppedUnsent) {
    openAndLoad(QStringLiteral("A"));
    const PendingCorrection ofA = previewed(QStringLiteral("Grace"), {{"state", "preview"}});
    openAndLoad(QStringLiteral("B"));
    const qsizetype callsBefore = helper.callCount();
    // The card remembers session A while B is open, so both ways of applying stop before a command
    // is sent. Sending it would change a meeting the user is no longer looking at.
    review->confirmCorrection(ofA);
    review->forceCorrection(ofA);
    EXPECT_EQ(helper.callCount(), callsBefore);
    EXPECT_FALSE(review->mergeInFlight.get());
    EXPECT_FALSE(inbox.reviewError.get());

    // Applied for its own meeting, it names that meeting, not the record shown later.
    const PendingCorrection ofB = previewed(QStringLiteral("Grace"), {{"state", "preview"}});
    review->confirmCorrection(ofB);
    EXPECT_EQ(argumentsOfLatest("meeting-relabel"), (QStringList{"meeting-relabel", "--session", "B", "--record-id",
                                                                 "rec-B", "--from", "Ext 2", "--to", "Grace",
                                                                 "--confirm"}));
}

TEST_F(SpeakerCorrectionsTest, anAppliedReplyForAMeetingNoLongerOpenLeavesTheNewReviewAlone) {
    openAndLoad(QStringLiteral("A"));
    const PendingCorrection ofA = previewed(QStringLiteral("Grace"), {{"state", "preview"}});
    review->confirmCorrection(ofA);
    // Must be saved now: the preview for B below runs the same subcommand, so the latest
    // meeting-relabel would then be B's.
    const qsizetype applyOfA = latestCall("meeting-relabel");
    openAndLoad(QStringLiteral("B"));
    const PendingCorrection ofB = previewed(QStringLiteral("Linus"), {{"state", "preview"}});
    const qsizetype fetchesBefore = callsOf("meeting-speakers");
    helper.complete(applyOfA, ScriptedHelperRunner::success({{"state", "applied"}}));
    // The notice still appears, because the correction did take effect on the server. Only the
    // state belonging to B's review, such as its waiting card, is left as it was.
    EXPECT_EQ(core.notice.get(), "Ext 2 is now Grace in this meeting");
    EXPECT_EQ(review->pendingCorrection.get(), ofB);
    // Profiles and the directory are shared by all meetings, so they are reloaded even though A's
    // review is gone. The flag is released once these two have ended.
    answer("voice-profiles", ScriptedHelperRunner::success());
    answer("voice-directory", ScriptedHelperRunner::success());
    EXPECT_EQ(callsOf("meeting-speakers"), fetchesBefore) << "A's review is not fetched into B";
    EXPECT_FALSE(review->mergeInFlight.get());
}

TEST_F(SpeakerCorrectionsTest, anAppliedCorrectionSetsItsNoticeAndReloadsTheReviewProfilesAndDirectory) {
    // One reply to an apply and the notice it should give. The enrolment object is sent inside the
    // result, and an empty one stands for a reply with no enrolment details.
    struct Case {
        const char* name;
        CorrectionScope scope;
        const char* state;
        JSONObject enrolment;
        const char* notice;
    };
    // A created profile gets its own notice, with a missing sample count read as 0 and the
    // singular used for 1. Otherwise added samples or a skip reason are appended to the plain
    // rename text, and an empty reason appends nothing. A merge counts as done whether the server
    // answers merged or applied.
    const Case cases[] = {
        {"one sample", CorrectionScope::thisMeeting, "applied",
         {{"created", JSONValue(true)}, {"enrolled", JSONValue(1)}}, "Grace added to voice profiles (1 sample)"},
        {"no samples", CorrectionScope::thisMeeting, "applied", {{"created", JSONValue(true)}},
         "Grace added to voice profiles (0 samples)"},
        {"samples added", CorrectionScope::thisMeeting, "applied", {{"enrolled", JSONValue(3)}},
         "Ext 2 is now Grace in this meeting · 3 samples added"},
        {"skipped", CorrectionScope::thisMeeting, "applied", {{"skipped", "too short"}},
         "Ext 2 is now Grace in this meeting · profile not updated (too short)"},
        {"empty skipped", CorrectionScope::thisMeeting, "applied", {{"skipped", ""}},
         "Ext 2 is now Grace in this meeting"},
        {"merge answered merged", CorrectionScope::everywhere, "merged", {}, "Saved — Ext 2 is now Grace everywhere"},
        {"merge answered applied", CorrectionScope::everywhere, "applied", {},
         "Saved — Ext 2 is now Grace everywhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAndLoad(QStringLiteral("A"));
        // Opening fills the list only when it is empty, so without this reset the Grace added by a
        // created case would still be known to the next case's preview.
        voices.profiles = {VoiceProfileOption{QStringLiteral("Ada"), 3}};
        // Set before applying so that the check further down can show the scope going back to this
        // meeting. Only the merge cases make that visible.
        review->correctionScope.set(c.scope);
        const PendingCorrection pending = previewed(QStringLiteral("Grace"), {{"state", "preview"}}, c.scope);
        review->confirmCorrection(pending);
        const char* command = c.scope == CorrectionScope::thisMeeting ? "meeting-relabel" : "voice-merge";
        EXPECT_EQ(argumentsOfLatest(command).last(), "--confirm");
        answer(command, ScriptedHelperRunner::success(
                            {{"state", c.state}, {"result", JSONObject{{"enrolment", c.enrolment}}}}));
        EXPECT_EQ(core.notice.get(), QString::fromUtf8(c.notice));
        EXPECT_FALSE(review->pendingCorrection.get());
        EXPECT_EQ(review->correctionScope.get(), CorrectionScope::thisMeeting);
        EXPECT_TRUE(review->mergeInFlight.get()) << "held until the reloads end";
        answerReloads(QStringLiteral("A"));
        EXPECT_EQ(argumentsOfLatest("voice-directory"), (QStringList{"voice-directory", "--refresh"}));
        EXPECT_FALSE(review->mergeInFlight.get());
        const bool created = c.enrolment.value(QStringLiteral("created")).boolValue().value_or(false);
        // Loading profiles clears the list and refills it from the reply, which holds Ada alone.
        // Grace therefore has to be appended after that reply: 2 entries when created, 1
        // otherwise. Appended earlier, she would be wiped out.
        EXPECT_EQ(voices.profiles.size(), created ? 2 : 1) << "the reloaded list gains the new profile";
    }
}

TEST_F(SpeakerCorrectionsTest, aRemovalAppliesWithConfirmAndAForcedOneAppendsForce) {
    openAndLoad(QStringLiteral("A"));
    review->previewDeattribution(QStringLiteral("Ada"));
    answer("meeting-deattribute", ScriptedHelperRunner::success({{"state", "pending_correction"}}));
    const PendingCorrection pending = review->pendingCorrection.get().value();
    // Forcing sends the removal again with --confirm followed by --force, whereas an ordinary
    // apply ends at --confirm.
    review->forceCorrection(pending);
    EXPECT_EQ(argumentsOfLatest("meeting-deattribute"),
              (QStringList{"meeting-deattribute", "--session", "A", "--record-id", "rec-A", "--from", "Ada",
                           "--confirm", "--force"}));
    answer("meeting-deattribute", ScriptedHelperRunner::success({{"state", "applied"}}));
    EXPECT_EQ(core.notice.get(), "Removed Ada from this meeting");
}

TEST_F(SpeakerCorrectionsTest, aRefusedCardIsDismissedWithoutACommandEvenWithNoReviewOpen) {
    openAndLoad(QStringLiteral("A"));
    const PendingCorrection refused = previewed(QStringLiteral("Grace"), {{"state", "declined"}, {"message", "No."}});
    EXPECT_EQ(refused.message, "No.");
    review->correctionScope.set(CorrectionScope::everywhere);
    const qsizetype callsBefore = helper.callCount();
    review->closeSpeakerReview();
    // Puts the card back by hand after closing, so that confirming it is tried with no review open
    // at all. Confirming a refused card just clears it.
    review->pendingCorrection.set(refused);
    review->confirmCorrection(refused);
    EXPECT_FALSE(review->pendingCorrection.get());
    EXPECT_EQ(helper.callCount(), callsBefore);
}

TEST_F(SpeakerCorrectionsTest, aReplyThatWasNotAppliedKeepsTheCardAndSaysWhy) {
    struct Case {
        JSONObject details;
        const char* error;
    };
    // A message in the reply wins over the built-in text, even an empty one, which gives an empty
    // error. Without a message the sentence quotes the state, so a reply with no state ends in
    // empty brackets.
    const Case cases[] = {
        {{{"state", "route_missing"}}, "This needs ziradez-ezoduv 6.21.18 or newer — use Update Server."},
        {{{"state", "pending_correction"}}, "An earlier correction on this meeting never finished."},
        {{{"state", "pending_correction"}, {"result", JSONObject{{"message", "Busy"}}}}, "Busy"},
        {{{"state", "preview"}}, "The server did not apply that (preview)."},
        {{{"state", "preview"}, {"message", ""}}, ""},
        {{}, "The server did not apply that ()."},
    };
    openAndLoad(QStringLiteral("A"));
    for (const Case& c : cases) {
        const PendingCorrection pending = previewed(QStringLiteral("Grace"), {{"state", "preview"}});
        review->confirmCorrection(pending);
        answer("meeting-relabel", ScriptedHelperRunner::success(c.details));
        EXPECT_EQ(inbox.reviewError.get(), QString::fromUtf8(c.error));
        // The card stays so that the user can try again or cancel, unlike after a failed command.
        EXPECT_EQ(review->pendingCorrection.get(), pending);
        EXPECT_FALSE(review->mergeInFlight.get());
    }
    // The last case left its card up, so it can be applied once more. This time the command itself
    // fails, which drops the card and shows the failure text with no prefix.
    const PendingCorrection pending = review->pendingCorrection.get().value();
    review->confirmCorrection(pending);
    answer("meeting-relabel", refusal("Unauthorized"));
    EXPECT_EQ(inbox.reviewError.get(), "Unauthorized");
    EXPECT_FALSE(review->pendingCorrection.get());
}

// The flag has to track how many corrections are running. With two previews under way, the end of
// the first must not clear it, and each failure is reported with the wording of its own kind of
// preview.
TEST_F(SpeakerCorrectionsTest, overlappingCorrectionsHoldTheFlagUntilTheLastEnds) {
    openAndLoad(QStringLiteral("A"));
    review->previewRename(QStringLiteral("Ext 2"), QStringLiteral("Grace"), CorrectionScope::thisMeeting);
    const qsizetype first = latestCall("meeting-relabel");
    review->previewDeattribution(QStringLiteral("Ada"));
    helper.complete(first, refusal("Server stopped"));
    EXPECT_EQ(inbox.reviewError.get(), "Could not check that name: Server stopped");
    EXPECT_TRUE(review->mergeInFlight.get());
    answer("meeting-deattribute", refusal("Server stopped"));
    EXPECT_EQ(inbox.reviewError.get(), "Could not check that: Server stopped");
    EXPECT_FALSE(review->mergeInFlight.get());
}

TEST_F(SpeakerCorrectionsTest, confirmingAVoiceReloadsTheReviewAndTheDirectory) {
    openAndLoad(QStringLiteral("A"));
    review->confirmVoice(QStringLiteral("Ada"));
    EXPECT_EQ(argumentsOfLatest("meeting-confirm"),
              (QStringList{"meeting-confirm", "--session", "A", "--record-id", "rec-A", "--label", "Ada"}));
    // Confirming reloads the open review and then the directory, but not the profiles. The flag
    // stays up until the directory has answered.
    answer("meeting-confirm", ScriptedHelperRunner::success({{"state", "confirmed"}}));
    answer("meeting-speakers", speakersReply("A"));
    answer("review-audio-list", ScriptedHelperRunner::success());
    answer("meeting-content", contentReply("A"));
    EXPECT_TRUE(review->mergeInFlight.get());
    answer("voice-directory", ScriptedHelperRunner::success());
    EXPECT_FALSE(review->mergeInFlight.get());

    review->confirmVoice(QStringLiteral("Ada"));
    answer("meeting-confirm", refusal("Server stopped"));
    EXPECT_EQ(inbox.reviewError.get(), "Could not confirm that name: Server stopped");
}

TEST(CorrectionScopeTest, rawValuesLabelsAndDetails) {
    // Raw values are matched exactly, so a capital letter yields no scope instead of a default.
    EXPECT_EQ(correction_scope::fromRawValue("everywhere"), CorrectionScope::everywhere);
    EXPECT_EQ(correction_scope::fromRawValue("Everywhere"), std::nullopt);
    EXPECT_EQ(correction_scope::label(CorrectionScope::thisMeeting), "Just this meeting");
    EXPECT_EQ(correction_scope::label(CorrectionScope::everywhere), "Every meeting");
}

}  // namespace

namespace {

TEST_F(SpeakerCorrectionsTest, cancellingDropsTheCardButNotAPreviewStillRunning) {
    openAndLoad(QStringLiteral("A"));
    previewed(QStringLiteral("Grace"), {{"state", "preview"}}, CorrectionScope::everywhere);
    review->correctionScope.set(CorrectionScope::everywhere);
    // Set after the first preview was answered, because an answered preview can clear the name
    // being edited. Cancelling must leave it alone.
    review->namingVoice.set(QStringLiteral("Ada"));
    review->previewDeattribution(QStringLiteral("Ada"));
    review->cancelCorrection();
    EXPECT_FALSE(review->pendingCorrection.get());
    EXPECT_EQ(review->correctionScope.get(), CorrectionScope::thisMeeting);
    EXPECT_EQ(review->namingVoice.get(), "Ada");
    EXPECT_TRUE(review->mergeInFlight.get());
    // The removal preview was running when the card was cancelled and still belongs to the open
    // review, so its answer puts up a new card.
    answer("meeting-deattribute", ScriptedHelperRunner::success({{"state", "preview"}}));
    EXPECT_EQ(review->pendingCorrection.get()->message, "Removes Ada from this meeting.");
}

}  // namespace
