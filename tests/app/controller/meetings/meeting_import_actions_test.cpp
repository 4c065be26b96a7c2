// The import pane's model: the pane switch, the load order, the Fireflies key on standard input
// only, counted flags under overlapping calls, and a load on appearance that its pane cancels.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Drives the import pane's model through a scripted helper whose calls are answered one by one. A
// full load is a chain of four reads, recorders, key status, import status and engine status, each
// started once the one before has ended. Actions that change something run their own command first
// and may then repeat some of these reads. The loading and busy flags cover the whole chain and
// count overlapping chains, so several tests check them between two answers.
HelperResult importReply(const JSONObject& details, const QString& message = QStringLiteral("Import status")) {
    return ScriptedHelperRunner::success(details, message);
}

class MeetingImport : public ControllerFixture {
protected:
    MeetingImportActions& imports() { return model().meetingImport(); }
    MeetingPaneSwitch& panes() { return model().meetingPanes(); }
    // Answers the four reads of a full load in their order.
    void answerFullLoad(const JSONObject& status) {
        // The order is required: each answer is what makes the model send the next request, so a
        // later command has no call to answer until then.
        answer(QStringLiteral("meeting-recorders-detect"),
               importReply({{"recorders", JSONArray{JSONObject{{"id", "fireflies"}, {"installed", JSONValue(true)}}}}}));
        answer(QStringLiteral("fireflies-key-status"), importReply({{"configured", JSONValue(true)}}));
        answer(QStringLiteral("meeting-import-status"), importReply(status));
        answer(QStringLiteral("meeting-engine-status"), importReply({{"mode", "advise"}}));
    }
};

TEST_F(MeetingImport, openingClosesTheOtherPaneAndTheMeetingThenLoadsInOrder) {
    // Opening the meeting makes helper call 0, which stays unanswered. The reads of the import
    // load are therefore calls 1 to 4, and the checks below skip the first entry.
    model().libraryMeetingDetail().openLibraryMeeting(
        *LibraryMeeting::decode(JSONObject{{"filename", "a.md"}, {"month", "2026-03"}}));
    // The flag is set directly instead of opening the pane, so no suggestion calls mix with the
    // recorded ones.
    panes().meetingSuggestionsOpen.set(true);
    imports().openMeetingImport();
    EXPECT_FALSE(panes().meetingSuggestionsOpen.get());
    EXPECT_TRUE(panes().meetingImportOpen.get());
    EXPECT_FALSE(model().libraryMeetingDetail().openLibraryRow.get());
    EXPECT_TRUE(imports().meetingImportLoading.get());

    answerFullLoad({{"windowDays", JSONValue(90)}, {"state", "ok"}});
    EXPECT_EQ(subcommands().mid(1), (QStringList{"meeting-recorders-detect", "fireflies-key-status",
                                                 "meeting-import-status", "meeting-engine-status"}));
    const QList<std::optional<double>> timeouts{helper.request(1).timeoutSeconds, helper.request(2).timeoutSeconds,
                                                helper.request(3).timeoutSeconds, helper.request(4).timeoutSeconds};
    // Each read has its own limit in seconds, in the order of the load: recorders, key, import,
    // engine.
    EXPECT_EQ(timeouts, (QList<std::optional<double>>{15.0, 25.0, 40.0, 90.0}));
    EXPECT_FALSE(imports().meetingImportLoading.get());
    // The window chosen in the pane follows windowDays of the status reply.
    EXPECT_EQ(imports().meetingImportWindow.get(), 90);
    EXPECT_EQ(imports().meetingRecorders->size(), 1);
    EXPECT_TRUE(imports().firefliesKey->configured);
    EXPECT_EQ(model().meetingEngine().meetingEngineStatus->mode, MeetingEngineMode::advise);

    imports().closeMeetingImport();
    EXPECT_FALSE(imports().meetingImportRouteActive());
    model().meetingSuggestions().openMeetingSuggestions();
    EXPECT_FALSE(panes().meetingImportOpen.get());
    EXPECT_TRUE(panes().meetingSuggestionsOpen.get());
}

TEST_F(MeetingImport, aFailedKeyReadIsClearedByASuccessfulStatusRead) {
    imports().loadMeetingImport();
    // A refused recorder detection does not end the load: the key read is still sent, and the
    // recorder list stays empty.
    answer(QStringLiteral("meeting-recorders-detect"), refusal(QStringLiteral("no desktop")));
    answer(QStringLiteral("fireflies-key-status"), refusal(QStringLiteral("Server stopped")));
    EXPECT_EQ(imports().meetingImportError.get(), "Server stopped");
    EXPECT_TRUE(imports().meetingRecorders->isEmpty());
    answer(QStringLiteral("meeting-import-status"), importReply({{"state", "idle"}}));
    // The error is shared by the reads of a load, so a later success wipes the sentence left by
    // the key read.
    EXPECT_FALSE(imports().meetingImportError.get());
    EXPECT_TRUE(imports().meetingImportLoading.get()) << "the engine status is still to come";
}

TEST_F(MeetingImport, theKeyGoesTrimmedOnStandardInputAndInNoArgument) {
    const QString key = QStringLiteral("ff_live_0123456789");
    imports().saveFirefliesKey(QStringLiteral("  ") + key + QStringLiteral(" \n"));
    ASSERT_EQ(callsOf(QStringLiteral("fireflies-key-set")), 1);
    const HelperRequest& request = helper.request(latestCall(QStringLiteral("fireflies-key-set")));
    // Compared without printing: the key never shows in a failure message.
    EXPECT_TRUE(request.standardInput == key.toUtf8());
    EXPECT_EQ(request.arguments, QStringList{"fireflies-key-set"});
    EXPECT_EQ(request.timeoutSeconds, 60.0);
    // One save keeps the flag up over three calls: storing the key, reading the key status and
    // reading the import status.
    EXPECT_TRUE(imports().firefliesKeyBusy.get());

    answer(QStringLiteral("fireflies-key-set"), importReply({{"routeState", "ready"}}, QStringLiteral("Key saved")));
    EXPECT_EQ(imports().firefliesKeyNote.get(), "Key saved");
    answer(QStringLiteral("fireflies-key-status"), importReply({{"configured", JSONValue(true)}}));
    EXPECT_TRUE(imports().firefliesKeyBusy.get()) << "the import status is reloaded too";
    answer(QStringLiteral("meeting-import-status"), importReply({{"keyConfigured", JSONValue(true)}}));
    EXPECT_FALSE(imports().firefliesKeyBusy.get());
    // Goes through all recorded calls, the follow-up reads included, and names just the index when
    // a check fails.
    for (qsizetype index = 0; index < helper.callCount(); ++index)
        EXPECT_FALSE(helper.request(index).arguments.join(QLatin1Char(' ')).contains(key)) << index;
}

// After trimming, the text has seven visible characters but eight UTF-16 units, because the accent
// is a unit of its own. Counting with QString::size() would let it pass the minimum of eight.
TEST_F(MeetingImport, aKeyUnderEightCharactersMakesNoCall) {
    // Seven user-perceived characters, one of them a letter with a combining mark.
    imports().saveFirefliesKey(QStringLiteral(" \n abcde\u0301f7 \n"));
    EXPECT_EQ(helper.callCount(), 0);
    EXPECT_FALSE(imports().firefliesKeyBusy.get());
    EXPECT_EQ(imports().firefliesKeyNote.get(), "That does not look like a Fireflies API key.");
}

TEST_F(MeetingImport, aRefusedKeyShowsTheHelpersSentenceAndReloadsNothing) {
    // The line break sits inside the key, where trimming does not reach it. The text is long
    // enough to be sent, and judging it is left to the helper.
    imports().saveFirefliesKey(QStringLiteral("abcd\nefgh"));
    answer(QStringLiteral("fireflies-key-set"),
           refusal(QStringLiteral("Paste your Fireflies API key. It arrives on stdin and is never shown again.")));
    EXPECT_EQ(imports().firefliesKeyNote.get(),
              "Paste your Fireflies API key. It arrives on stdin and is never shown again.");
    EXPECT_EQ(helper.callCount(), 1);
    EXPECT_FALSE(imports().firefliesKeyBusy.get());
}

TEST_F(MeetingImport, checkingReloadsOnlyTheKeyAndTheBusyFlagCountsOverlappingActions) {
    // Both actions are in flight together, so the flag has to count two. A plain boolean would
    // drop as soon as the check had finished.
    imports().checkFirefliesKey();
    imports().deleteFirefliesKey();
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("fireflies-key-delete"))).timeoutSeconds, 25.0);
    answer(QStringLiteral("fireflies-key-check"), importReply({}, QStringLiteral("Fireflies accepted this key")));
    answer(QStringLiteral("fireflies-key-status"), importReply({{"configured", JSONValue(true)}}));
    // The check has finished here with the key status as its one follow-up. The removal, in
    // contrast, goes on to read the import status as well.
    EXPECT_EQ(callsOf(QStringLiteral("meeting-import-status")), 0);
    EXPECT_TRUE(imports().firefliesKeyBusy.get()) << "the removal still runs";
    answer(QStringLiteral("fireflies-key-delete"), importReply({}, QStringLiteral("Key removed")));
    answer(QStringLiteral("fireflies-key-status"), importReply({{"configured", JSONValue(false)}}));
    answer(QStringLiteral("meeting-import-status"), importReply({}));
    EXPECT_FALSE(imports().firefliesKeyBusy.get());
    // The note is shared by both actions, so the one answered last is the one shown.
    EXPECT_EQ(imports().firefliesKeyNote.get(), "Key removed");
}

TEST_F(MeetingImport, twoOverlappingLoadsFinishedInReverseOrderKeepTheLaterValuesAndTheFlag) {
    imports().loadMeetingImport();
    imports().loadMeetingImport();
    // The load started second is answered first at every step.
    helper.complete(1, importReply({}));
    // Calls 0 and 1 are the first reads of the two loads. Answering 1 first makes the second
    // load's key read call 2 and the first load's call 3.
    helper.complete(0, importReply({}));
    helper.complete(2, importReply({}));
    helper.complete(3, importReply({}));
    // The swap carries on: the second load's status read is call 4 and the first load's is call 5,
    // so the newest call belongs to the load that started first.
    const qsizetype firstStatus = helper.callCount() - 1;
    const qsizetype secondStatus = firstStatus - 1;
    EXPECT_EQ(helper.request(firstStatus).subcommand(), "meeting-import-status");
    EXPECT_EQ(helper.request(secondStatus).subcommand(), "meeting-import-status");
    helper.complete(secondStatus, importReply({{"windowDays", JSONValue(7)}}));
    answer(QStringLiteral("meeting-engine-status"), importReply({}));
    EXPECT_TRUE(imports().meetingImportLoading.get()) << "the other load still runs";
    helper.complete(firstStatus, importReply({{"windowDays", JSONValue(90)}}));
    // The values follow the order of the answers, not of the starts: 7 came first and 90 replaces
    // it, although 90 belongs to the older load.
    EXPECT_EQ(imports().meetingImport->windowDays, 90);
    EXPECT_EQ(imports().meetingImportWindow.get(), 90);
    EXPECT_TRUE(imports().meetingImportLoading.get());
    answer(QStringLiteral("meeting-engine-status"), importReply({}));
    EXPECT_FALSE(imports().meetingImportLoading.get());
}

TEST_F(MeetingImport, anImportRunSendsTheWindowAndReadsTheStatusAgain) {
    // 14 is not among the windows the helper accepts. It is sent unchanged, and the refusal comes
    // from the helper.
    imports().meetingImportWindow.set(14);
    imports().runMeetingImport();
    EXPECT_EQ(helper.request(0).arguments, (QStringList{"meeting-import-run", "--window", "14"}));
    answer(QStringLiteral("meeting-import-run"), refusal(QStringLiteral("--window must be one of 7, 30, 90")));
    EXPECT_EQ(imports().meetingImportError.get(), "--window must be one of 7, 30, 90");
    // The flag spans the run and the status read after it, and a refused run does not skip that
    // read.
    EXPECT_TRUE(imports().meetingImportLoading.get());
    answer(QStringLiteral("meeting-import-status"), importReply({{"running", JSONValue(true)}}));
    EXPECT_FALSE(imports().meetingImportLoading.get());
    EXPECT_TRUE(imports().meetingImport->running);
    EXPECT_FALSE(imports().meetingImportError.get()) << "the status read that followed succeeded";
    // This status reply has no windowDays, so the chosen window keeps its value.
    EXPECT_EQ(imports().meetingImportWindow.get(), 14);
}

TEST_F(MeetingImport, settingsSendOnlyWhatIsGiven) {
    // With neither setting given there is nothing to change, so no command is sent at all.
    imports().setMeetingImportSettings(std::nullopt, std::nullopt);
    EXPECT_EQ(helper.callCount(), 0);
    imports().setMeetingImportSettings(true, QStringLiteral("pro"));
    EXPECT_EQ(helper.request(0).arguments,
              (QStringList{"meeting-import-settings", "--keep-importing", "true", "--plan", "pro"}));
    EXPECT_EQ(helper.request(0).timeoutSeconds, 25.0);
    answer(QStringLiteral("meeting-import-settings"),
           importReply({{"keepImporting", JSONValue(true)}, {"planCap", "pro"}, {"windowDays", JSONValue(7)}},
                       QStringLiteral("Import settings saved")));
    EXPECT_TRUE(imports().meetingImport->keepImporting);
    // The reply says windowDays 7, yet the window reads 30: a settings reply does not move the
    // chosen window the way a status read does.
    EXPECT_EQ(imports().meetingImportWindow.get(), 30);
    // Settings report their message in the same note as the key actions.
    EXPECT_EQ(imports().firefliesKeyNote.get(), "Import settings saved");
}

TEST_F(MeetingImport, aLoadOnAppearanceCancelledTakesTheFailurePathWithoutReachingTheServer) {
    HelperTask appearance;
    // The caller passes in its own task, and through it the pane can cancel a load that is already
    // running.
    imports().loadMeetingImport({}, appearance);
    appearance.cancel();
    // The cancelled load ends through the event loop, so the flag has to be waited for and cannot
    // be read straight after cancel().
    ASSERT_TRUE(processEventsUntil([&] { return !imports().meetingImportLoading.get(); }));
    EXPECT_TRUE(helper.isCancelled(0));
    EXPECT_EQ(helper.callCount(), 1) << "the later reads of the cancelled load start nothing";
    EXPECT_EQ(imports().meetingImportError.get(), HelperClientError::cancelled().errorDescription());
    // The engine read is the last step of a load. Its error shows that the chain ran to the end,
    // with the remaining steps failing before they made a helper call.
    EXPECT_TRUE(model().meetingEngine().meetingEngineError->has_value());
}

}  // namespace
