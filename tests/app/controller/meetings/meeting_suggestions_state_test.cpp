// The suggestions pane's model and the engine mode: the engine status read before the list, the
// answer's verb by mode, overlapping loads in reverse order, closing while an answer runs, the
// derived lists, and the armed mode change.
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "support-app/printers.h"

namespace {

// Exercises MeetingSuggestionsState together with MeetingEngineState, whose loaded mode decides
// which verb an answer to a suggestion sends. A suggestions load is a chain, the engine status and
// then the list, and each call goes out only after the one before it has ended, so tests must
// answer in that order. Deciding a suggestion or changing the mode starts such reads again. Calls
// are found by index or by subcommand, and a reply can succeed as a call while its routeState
// still refuses the request.
HelperResult suggestionsReply(const JSONObject& details, const QString& message = QStringLiteral("Suggestions ready")) {
    return ScriptedHelperRunner::success(details, message);
}

// The defaults give an open merge suggestion, so a test spells out a kind or state only where it
// matters.
JSONObject suggestionRow(const QString& id, const QString& at, const QString& kind = QStringLiteral("merge"),
                         const QString& state = QStringLiteral("open")) {
    return {{"id", id}, {"at", at}, {"kind", kind}, {"suggestionState", state}};
}

class MergeSuggestions : public ControllerFixture {
protected:
    MeetingSuggestionsState& suggestions() { return model().meetingSuggestions(); }
    MeetingEngineState& engine() { return model().meetingEngine(); }
    // Reads the status on its own, without a suggestions load. The mode takes effect only with the
    // answer, so a test calls this before the step that depends on the mode.
    void loadEngineMode(const char* mode) {
        engine().loadMeetingEngineStatus();
        answer(QStringLiteral("meeting-engine-status"), suggestionsReply({{"mode", mode}}));
    }
};

TEST_F(MergeSuggestions, loadingReadsTheEngineStatusFirstAndListsNewestFirst) {
    suggestions().loadMeetingSuggestions();
    // The list request must wait: until the status is answered it is the only call, and the list
    // then becomes call 1.
    EXPECT_EQ(subcommands(), QStringList{"meeting-engine-status"});
    answer(QStringLiteral("meeting-engine-status"), suggestionsReply({{"mode", "advise"}}));
    EXPECT_EQ(helper.request(1).arguments, (QStringList{"meeting-suggestions", "--state", "open"}));
    EXPECT_EQ(helper.request(1).timeoutSeconds, 60.0);
    // Of the five entries the one without an id is dropped, which leaves four. The accepted s_d is
    // stored but not pending, although it is the newest. s_b and s_c share a date and keep the
    // order of the reply, and the older s_a comes last.
    answer(QStringLiteral("meeting-suggestions"),
           suggestionsReply({{"suggestions",
                              JSONArray{suggestionRow("s_a", "2026-03-01"), suggestionRow("s_b", "2026-03-05", "would_merge"),
                                        JSONObject{{"kind", "merge"}}, suggestionRow("s_c", "2026-03-05"),
                                        suggestionRow("s_d", "2026-03-09", "merge", "accepted")}}}));
    EXPECT_EQ(suggestions().meetingSuggestions->size(), 4);
    EXPECT_EQ(suggestions().meetingSuggestionsState.get(), "ready");
    QStringList pending;
    for (const MeetingSuggestion& suggestion : suggestions().pendingMeetingSuggestions()) pending << suggestion.id;
    EXPECT_EQ(pending, (QStringList{"s_b", "s_c", "s_a"}));
    // The three pending suggestions split by kind: s_b is the would_merge one, s_c and s_a are the
    // undecided ones.
    EXPECT_EQ(suggestions().wouldMergeSuggestions().size(), 1);
    EXPECT_EQ(suggestions().undecidedSuggestions().size(), 2);
}

TEST_F(MergeSuggestions, theAnswerVerbFollowsTheEngineMode) {
    const MeetingSuggestion suggestion = *MeetingSuggestion::decode(JSONValue(suggestionRow("s_a", "t")));
    struct Case {
        const char* mode;  // nullptr: no status loaded yet
        bool agree;
        const char* verb;
    };
    // The cases without a mode must run first, because a loaded status stays for the rest of the
    // loop. Agreeing sends accept in imports mode and confirm in the others, also when no mode is
    // known; disagreeing sends dismiss in both modes tried.
    for (const Case& c : {Case{nullptr, true, "meeting-suggestion-confirm"}, Case{nullptr, false, "meeting-suggestion-dismiss"},
                          Case{"imports", true, "meeting-suggestion-accept"},
                          Case{"imports", false, "meeting-suggestion-dismiss"},
                          Case{"advise", true, "meeting-suggestion-confirm"},
                          Case{"apply", true, "meeting-suggestion-confirm"}}) {
        if (c.mode) loadEngineMode(c.mode);
        suggestions().decideSuggestion(suggestion, c.agree);
        // The decisions are left unanswered, so each one is the newest call. An answer still
        // running does not hold back the next.
        const HelperRequest& request = helper.request(helper.callCount() - 1);
        EXPECT_EQ(request.arguments, (QStringList{c.verb, "--id", "s_a"})) << (c.mode ? c.mode : "none");
        EXPECT_EQ(request.timeoutSeconds, 120.0);
    }
}

TEST_F(MergeSuggestions, aRefusedAnswerShowsUntilTheReloadAndClosingClearsTheMarkAndThePaneAtOnce) {
    suggestions().openMeetingSuggestions();
    // This status names no mode, so the answer below goes out as confirm.
    answer(QStringLiteral("meeting-engine-status"), suggestionsReply({}));
    answer(QStringLiteral("meeting-suggestions"), suggestionsReply({{"suggestions", JSONArray{suggestionRow("s_a", "t")}}}));
    suggestions().decideSuggestion(suggestions().meetingSuggestions->first(), true);
    EXPECT_EQ(suggestions().decidingSuggestion.get(), "s_a");
    // The call itself succeeds, but the refused routeState turns its message into the pane's
    // error. The decision is followed by a reload, whose status read is already waiting.
    answer(QStringLiteral("meeting-suggestion-confirm"),
           suggestionsReply({{"routeState", "refused"}, {"id", "s_a"}}, QStringLiteral("Already decided")));
    EXPECT_EQ(suggestions().meetingSuggestionsError.get(), "Already decided");
    // Closing drops the mark and the route at once but does not cancel the reload: the status, the
    // list and the actions are still answered below, and none of them may route the pane again.
    suggestions().closeMeetingSuggestions();
    EXPECT_FALSE(suggestions().decidingSuggestion.get());
    EXPECT_FALSE(suggestions().meetingSuggestionsRouteActive()) << "closed while the reload still runs";
    answer(QStringLiteral("meeting-engine-status"), suggestionsReply({}));
    answer(QStringLiteral("meeting-suggestions"), suggestionsReply({}));
    // The refusal lasts until the list has been read successfully.
    EXPECT_FALSE(suggestions().meetingSuggestionsError.get());
    answer(QStringLiteral("meeting-actions"), suggestionsReply({}));
    EXPECT_FALSE(suggestions().meetingSuggestionsRouteActive());
    // The first two calls belong to opening the pane, so they are skipped.
    EXPECT_EQ(subcommands().mid(2), (QStringList{"meeting-suggestion-confirm", "meeting-engine-status",
                                                 "meeting-suggestions", "meeting-actions"}));
}

TEST_F(MergeSuggestions, twoOverlappingLoadsFinishedInReverseOrderKeepTheLaterValuesAndTheFlag) {
    suggestions().loadMeetingSuggestions();
    suggestions().loadMeetingSuggestions();
    // Calls 0 and 1 are the two status reads. Finishing call 1 first lets the second load ask for
    // its list first.
    helper.complete(1, suggestionsReply({}));
    helper.complete(0, suggestionsReply({}));
    // Call 2 is the second load's list, call 3 the first's.
    helper.complete(2, suggestionsReply({{"suggestions", JSONArray{suggestionRow("s_new", "t")}}}));
    // The flag covers both loads, so it stays up while the first load's list is out.
    EXPECT_TRUE(suggestions().meetingSuggestionsLoading.get());
    // The reply that arrives last wins here, even though it belongs to the load that started
    // first: it empties the list and sets the route state.
    helper.complete(3, suggestionsReply({{"routeState", "route_absent"}}));
    EXPECT_FALSE(suggestions().meetingSuggestionsLoading.get());
    EXPECT_TRUE(suggestions().meetingSuggestions->isEmpty());
    EXPECT_EQ(suggestions().meetingSuggestionsState.get(), "route_absent");
}

TEST_F(MergeSuggestions, aFailedLoadEmptiesTheListAndForgetsTheRouteState) {
    suggestions().loadMeetingSuggestions();
    answer(QStringLiteral("meeting-engine-status"), suggestionsReply({}));
    answer(QStringLiteral("meeting-suggestions"), refusal(QStringLiteral("Unauthorized")));
    EXPECT_FALSE(suggestions().meetingSuggestionsState.get());
    EXPECT_EQ(suggestions().meetingSuggestionsError.get(), "Unauthorized");
    // The route holds after the failure, so the error has a pane to appear in.
    EXPECT_TRUE(suggestions().meetingSuggestionsRouteActive());
}

TEST_F(MergeSuggestions, aModeIsArmedOnlyWhenKnownDifferentAndNotImports) {
    // No status has been read, so the current mode is unknown and nothing is armed.
    engine().armEngineMode(MeetingEngineMode::apply);
    EXPECT_FALSE(engine().pendingEngineMode.get());
    loadEngineMode("advise");
    // Neither request arms: advise is already the current mode, and imports cannot be armed
    // although it differs.
    engine().armEngineMode(MeetingEngineMode::advise);
    engine().armEngineMode(MeetingEngineMode::imports);
    EXPECT_FALSE(engine().pendingEngineMode.get());
    engine().armEngineMode(MeetingEngineMode::apply);
    EXPECT_EQ(engine().pendingEngineMode.get(), MeetingEngineMode::apply);
    engine().cancelEngineMode();
    EXPECT_FALSE(engine().pendingEngineMode.get());
}

TEST_F(MergeSuggestions, aRefusedModeChangeShowsUntilTheReloadAndBusyCountsBothChanges) {
    loadEngineMode("advise");
    // Both changes go out without waiting for each other, as calls 1 and 2; call 0 was the status
    // read.
    engine().setEngineMode(MeetingEngineMode::apply);
    engine().setEngineMode(MeetingEngineMode::apply);
    EXPECT_EQ(helper.request(1).arguments, (QStringList{"meeting-engine-mode", "--mode", "apply"}));
    EXPECT_EQ(helper.request(1).timeoutSeconds, 45.0);
    // The refusal is shown and the status is read again; that successful read clears the error
    // while call 2 still keeps the engine busy.
    helper.complete(1, suggestionsReply({{"routeState", "refused"}}, QStringLiteral("Pipeline busy")));
    EXPECT_EQ(engine().meetingEngineError.get(), "Pipeline busy");
    answer(QStringLiteral("meeting-engine-status"), suggestionsReply({{"mode", "advise"}}));
    EXPECT_FALSE(engine().meetingEngineError.get());
    EXPECT_TRUE(engine().meetingEngineBusy.get()) << "the second change still runs";
    // The accepted change names apply, but the stored mode comes from a status read. The read that
    // follows is refused, so the error is set and the earlier advise remains.
    helper.complete(2, suggestionsReply({{"routeState", "ready"}, {"mode", "apply"}}));
    answer(QStringLiteral("meeting-engine-status"), suggestionsReply({{"routeState", "refused"}}, QStringLiteral("Later")));
    EXPECT_FALSE(engine().meetingEngineBusy.get());
    EXPECT_EQ(engine().meetingEngineError.get(), "Later");
    EXPECT_EQ(engine().meetingEngineStatus->mode, MeetingEngineMode::advise) << "a refused read keeps the status";
}

}  // namespace
