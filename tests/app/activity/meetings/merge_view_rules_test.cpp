// The import and merge views' decisions as tables: which import cards stand, when the key can be
// saved, what the engine row's switch offers and its dialog says, which undo block shows, the
// merged record's headline and undo slot, and the suggestions pane's state, labels and headlines.
#include <gtest/gtest.h>

#include "activity/meetings/merge/fireflies_key_rules.h"
#include "activity/meetings/merge/import_pane_rules.h"
#include "activity/meetings/merge/merge_engine_rules.h"
#include "activity/meetings/merge/merged_record_rules.h"
#include "activity/meetings/merge/suggestions_pane_rules.h"
#include "support-app/printers.h"

namespace {

// Feeds the import and merge rules with small JSON states and compares the decisions they return;
// no widget, model or helper takes part. The builders decode the fewest fields a test needs, and
// the tests add those that matter to the decision. Larger rules are laid out as tables whose
// failures print the row's index, while smaller ones are checked call by call. The same action and
// suggestion ids recur across rows, previews and actions, because several rules depend on whether
// two ids match.
MeetingEngineStatus mergeRulesStatus(const JSONObject& details) { return MeetingEngineStatus(details); }

// Filename and month are the base for every row, and the caller adds the fields its case is about.
// The decoded optional is dereferenced unchecked, so a field that made decoding fail would break
// the test rather than report a mismatch.
LibraryMeeting mergeRulesRow(const JSONObject& extra) {
    JSONObject fields{{"filename", "m.md"}, {"month", "2026-03"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) fields.insert(it.key(), it.value());
    return *LibraryMeeting::decode(fields);
}

// The action id is passed beside the JSON, not inside it. An empty id stands for the preview of
// undoing everything, any other for the preview of a single action.
MergeRevertPreview mergeRulesPreview(const QString& actionId) {
    return *MergeRevertPreview::decode(JSONObject{{"previewHash", QString(64, QLatin1Char('b'))}}, actionId);
}

// Only the kind varies. The fixed id is the one the answers test later passes as a suggestion id.
MeetingSuggestion mergeRulesSuggestion(const QString& kind) {
    return *MeetingSuggestion::decode(JSONObject{{"id", "s_0123456789abcdef"}, {"kind", kind}});
}

}  // namespace

TEST(MergeViewRules, theImportCardsFollowTheRouteAndTheEnginesMode) {
    // The first row has both an absent route and a pipeline mode, and the route wins. Of the
    // modes, advise and apply give the pipeline card, while imports and a state with no fields
    // give the key and run cards.
    const struct {
        JSONObject details;
        ImportPaneCards cards;
    } cases[] = {
        {{{"routeState", "route_absent"}, {"mode", "advise"}}, ImportPaneCards::routeAbsent},
        {{{"mode", "advise"}}, ImportPaneCards::pipeline},
        {{{"mode", "apply"}}, ImportPaneCards::pipeline},
        {{{"mode", "imports"}}, ImportPaneCards::keyAndRun},
        {{}, ImportPaneCards::keyAndRun},
    };
    // The difference of the two addresses is the row's index, counted from zero. It works only
    // because the loop takes each row by reference; a copy would not lie inside the array.
    for (const auto& example : cases)
        EXPECT_EQ(importPaneCards(MeetingImportState(example.details)), example.cards) << &example - cases;
}

TEST(MergeViewRules, importNowNeedsAKeyAndNothingRunning) {
    EXPECT_EQ(importWindowTitle(30), "Last 30 days");
    // Only this combination enables the import: the first argument must be true and both others
    // false. Each of the next three lines flips one of them.
    EXPECT_TRUE(importNowEnabled(true, false, false));
    EXPECT_FALSE(importNowEnabled(false, false, false));
    EXPECT_FALSE(importNowEnabled(true, true, false));
    EXPECT_FALSE(importNowEnabled(true, false, true));
}

TEST(MergeViewRules, saveWantsEightCharactersAfterTrimmingCountedAsTheUserSeesThem) {
    // The limit is tested from both sides. Seven letters are too few and eight enough; outer
    // blanks and the line break are trimmed before counting, but the space inside "abc defg"
    // counts as its eighth character. Being busy disables saving even for a draft that is long
    // enough.
    const struct {
        QString draft;
        bool busy;
        bool enabled;
    } cases[] = {
        {QStringLiteral("abcdefg"), false, false},
        {QStringLiteral("abcdefgh"), false, true},
        {QStringLiteral("  abcdefg \n"), false, false},
        {QStringLiteral("abc defg"), false, true},
        // A letter with a combining mark is one character: seven in all.
        {QStringLiteral("abcde\u0301fg"), false, false},
        {QStringLiteral("abcdefgh"), true, false},
    };
    for (const auto& example : cases)
        EXPECT_EQ(firefliesKeySaveEnabled(example.draft, example.busy), example.enabled) << example.draft.toStdString();
}

TEST(MergeViewRules, theKeyCardShowsTheFirstFirefliesRecorderAndTheKeysState) {
    // The two recorders differ only in the last field, so the next checks depend on nothing but
    // their order in the list.
    const MeetingRecorder installed{QStringLiteral("fireflies"), QStringLiteral("Fireflies"), {}, true};
    const MeetingRecorder absent{QStringLiteral("fireflies"), QStringLiteral("Fireflies"), {}, false};
    // The first matching recorder decides: with the installed one in front the line shows, with
    // the absent one in front it does not, even though an installed one follows.
    EXPECT_TRUE(firefliesKeyLook({installed, absent}, {}, false, {}).recorderLine);
    EXPECT_FALSE(firefliesKeyLook({absent, installed}, {}, false, {}).recorderLine);
    EXPECT_FALSE(firefliesKeyLook({}, {}, false, {}).recorderLine);

    // A default state means no key is configured, so there is nothing for the key actions to work
    // on.
    const FirefliesKeyLook none = firefliesKeyLook({}, FirefliesKeyState(), false, std::nullopt);
    EXPECT_EQ(none.summary, "No key yet");
    EXPECT_FALSE(none.keyActionsEnabled);
    // A key that comes from the environment gets a line of its own but still counts as configured,
    // so its actions stay enabled until the busy flag is set.
    const FirefliesKeyState fromEnvironment(JSONObject{{"configured", JSONValue(true)}, {"source", "env"}});
    const FirefliesKeyLook environment = firefliesKeyLook({}, fromEnvironment, false, QStringLiteral("Key saved"));
    EXPECT_TRUE(environment.environmentLine);
    EXPECT_TRUE(environment.keyActionsEnabled);
    EXPECT_EQ(environment.note, "Key saved");
    EXPECT_FALSE(firefliesKeyLook({}, fromEnvironment, true, {}).keyActionsEnabled);
    // The key is configured, yet its last check was refused, and that turns the summary into a
    // warning.
    const FirefliesKeyState refused(
        JSONObject{{"configured", JSONValue(true)}, {"lastCheck", JSONObject{{"state", "invalid_key"}}}});
    EXPECT_TRUE(firefliesKeyLook({}, refused, false, {}).summaryIsDanger);
}

TEST(MergeViewRules, theModeSwitchNeedsAPipelineMacTheRouteAndAModeAndOffersTheOtherMode) {
    using Control = EngineModeSwitchLook::Control;
    // The arms column is the mode the switch would ask for, not the current one: advise arms
    // apply, while apply and imports arm advise. While busy the control becomes a spinner but the
    // armed mode stays. The second row differs from the first only by a first run report, which
    // sets readReport. The last two rows hide the switch, one for a Mac outside the pipeline and
    // one for an absent route.
    const struct {
        JSONObject details;
        bool busy;
        bool shown;
        QString title;
        Control control;
        MeetingEngineMode arms;
        bool readReport;
    } cases[] = {
        {{{"isPipelineMac", JSONValue(true)}, {"mode", "advise"}}, false, true, "Suggesting only",
         Control::mergeIntoMeetings, MeetingEngineMode::apply, false},
        {{{"isPipelineMac", JSONValue(true)}, {"mode", "advise"}, {"firstRun", JSONObject{{"scanned", JSONValue(3)}}}},
         false, true, "Suggesting only", Control::mergeIntoMeetings, MeetingEngineMode::apply, true},
        {{{"isPipelineMac", JSONValue(true)}, {"mode", "apply"}}, false, true, "Merging into your meetings",
         Control::suggestOnly, MeetingEngineMode::advise, false},
        {{{"isPipelineMac", JSONValue(true)}, {"mode", "imports"}}, false, true, "", Control::suggestOnly,
         MeetingEngineMode::advise, false},
        {{{"isPipelineMac", JSONValue(true)}, {"mode", "apply"}}, true, true, "Merging into your meetings",
         Control::spinner, MeetingEngineMode::advise, false},
        {{{"isPipelineMac", JSONValue(false)}, {"mode", "apply"}}, false, false, "Merging into your meetings",
         Control::suggestOnly, MeetingEngineMode::advise, false},
        {{{"isPipelineMac", JSONValue(true)}, {"routeState", "route_absent"}, {"mode", "apply"}}, false, false,
         "Merging into your meetings", Control::suggestOnly, MeetingEngineMode::advise, false},
    };
    for (const auto& example : cases) {
        const EngineModeSwitchLook look = engineModeSwitchLook(mergeRulesStatus(example.details), example.busy);
        EXPECT_EQ(look.shown, example.shown) << &example - cases;
        // For a hidden switch only shown is compared, so the title, control and mode in the hidden
        // rows are mere filling for the table.
        if (!look.shown) continue;
        EXPECT_EQ(look.title, example.title) << &example - cases;
        EXPECT_EQ(look.control, example.control) << &example - cases;
        EXPECT_EQ(look.arms, example.arms) << &example - cases;
        EXPECT_EQ(look.readReport, example.readReport) << &example - cases;
    }
    // A status without any details hides the switch too.
    EXPECT_FALSE(engineModeSwitchLook(MeetingEngineStatus(), false).shown);
}

TEST(MergeViewRules, theModeDialogSpeaksOfTheArmedMode) {
    // The argument is the mode about to be set, so apply brings the question about merging and
    // advise the one about going back.
    EXPECT_EQ(engineModeDialog(MeetingEngineMode::apply).title, "Let Kiv merge into your meetings?");
    EXPECT_EQ(engineModeDialog(MeetingEngineMode::apply).confirmLabel, "Merge into my meetings");
    EXPECT_EQ(engineModeDialog(MeetingEngineMode::advise).title, "Go back to suggesting only?");
    EXPECT_EQ(engineModeDialog(MeetingEngineMode::advise).confirmLabel, "Suggest only");
}

TEST(MergeViewRules, theUndoAllBlockShowsOnlyItsOwnPreviewAndItsNoteOnlyWithoutAny) {
    // The two previews differ only in their action id: empty for undoing everything, "a_1" for one
    // record.
    const MergeRevertPreview all = mergeRulesPreview(QString());
    const MergeRevertPreview one = mergeRulesPreview(QStringLiteral("a_1"));
    // A false first argument hides the block even when the matching preview is there.
    EXPECT_EQ(engineRevertSlot(false, all), EngineRevertSlot::hidden);
    EXPECT_EQ(engineRevertSlot(true, std::nullopt), EngineRevertSlot::undoAllButton);
    // The preview of a single record belongs to that record's card, so this block keeps showing
    // its button.
    EXPECT_EQ(engineRevertSlot(true, one), EngineRevertSlot::undoAllButton);
    EXPECT_EQ(engineRevertSlot(true, all), EngineRevertSlot::preview);
    EXPECT_TRUE(engineRevertNoteShown(QStringLiteral("Undone"), std::nullopt));
    // Unlike the slot above, the note gives way to either kind of preview, even one that belongs
    // to a single record.
    EXPECT_FALSE(engineRevertNoteShown(QStringLiteral("Undone"), one));
    EXPECT_FALSE(engineRevertNoteShown(std::nullopt, std::nullopt));
    EXPECT_TRUE(mergeRevertCancelEnabled(false));
    EXPECT_FALSE(mergeRevertCancelEnabled(true));
}

TEST(MergeViewRules, theMergedRecordsHeadlineComesFromItsActionElseFromTheRow) {
    // The split and merged rows name an action, but the first headlines are asked for without one,
    // so the wording must come from the row's own kind or source.
    const LibraryMeeting split = mergeRulesRow({{"derivedKind", "split"}, {"actionId", "a_1"}});
    const LibraryMeeting merged = mergeRulesRow({{"derivedKind", "merge"}, {"actionId", "a_1"}});
    const LibraryMeeting imported = mergeRulesRow({{"librarySource", "imported"}});
    const LibraryMeeting plain = mergeRulesRow({{"derivedKind", ""}});
    EXPECT_EQ(mergedRecordHeadline(split, std::nullopt), "Split from a longer recording");
    EXPECT_EQ(mergedRecordHeadline(merged, std::nullopt), "Merged automatically: G2 + Fireflies");
    EXPECT_EQ(mergedRecordHeadline(imported, std::nullopt), "Brought in from Fireflies");
    const MergeAction action = *MergeAction::decode(JSONObject{{"id", "a_1"}, {"tier", "accepted_suggestion"}});
    // Once the action is known its headline replaces the row's. Comparing with action.headline()
    // leaves the wording to the action and tests only which of the two is chosen.
    EXPECT_EQ(mergedRecordHeadline(merged, action), action.headline());
    EXPECT_TRUE(mergedRecordCardShown(split));
    EXPECT_TRUE(mergedRecordCardShown(imported));
    EXPECT_FALSE(mergedRecordCardShown(plain));
    // A split is reverted and a merge undone, so the button and its confirmation change their
    // words together.
    EXPECT_EQ(mergedUndoTitle(split), "Revert");
    EXPECT_EQ(mergedConfirmTitle(split), "Revert it");
    EXPECT_EQ(mergedUndoTitle(merged), "Undo");
    EXPECT_EQ(mergedConfirmTitle(merged), "Undo it");
}

TEST(MergeViewRules, theUndoSlotAndThePreviewFollowTheActionAndItsId) {
    // An action with nothing but an id can be undone. The legacy tier gets a text in place of the
    // button, and a failed or already reverted action gets nothing.
    const struct {
        JSONObject action;
        MergedUndoSlot slot;
    } cases[] = {
        {{{"id", "a_1"}}, MergedUndoSlot::undoButton},
        {{{"id", "a_1"}, {"tier", "legacy_applied"}}, MergedUndoSlot::legacyText},
        {{{"id", "a_1"}, {"actionState", "failed"}}, MergedUndoSlot::none},
        {{{"id", "a_1"}, {"actionState", "reverted"}}, MergedUndoSlot::none},
    };
    // The optional from decode goes in as it is; an empty one counts as no action and gives none,
    // as the check after the loop shows.
    for (const auto& example : cases)
        EXPECT_EQ(mergedUndoSlot(MergeAction::decode(example.action)), example.slot) << &example - cases;
    EXPECT_EQ(mergedUndoSlot(std::nullopt), MergedUndoSlot::none);

    const LibraryMeeting merged = mergeRulesRow({{"derivedKind", "merge"}, {"actionId", "a_1"}});
    const LibraryMeeting withoutAction = mergeRulesRow({{"derivedKind", "merge"}});
    EXPECT_TRUE(mergedRecordShowsPreview(merged, mergeRulesPreview(QStringLiteral("a_1"))));
    // The preview must carry the row's own action id; that of another action, or of undoing
    // everything, does not show here.
    EXPECT_FALSE(mergedRecordShowsPreview(merged, mergeRulesPreview(QStringLiteral("a_2"))));
    EXPECT_FALSE(mergedRecordShowsPreview(merged, mergeRulesPreview(QString())));
    // Neither side has an action id here, and that must not count as a match, or the preview for
    // undoing everything would appear on a record that has no action.
    EXPECT_FALSE(mergedRecordShowsPreview(withoutAction, mergeRulesPreview(QString())));
    EXPECT_FALSE(mergedRecordShowsPreview(merged, std::nullopt));
}

TEST(MergeViewRules, theSuggestionsPaneTakesTheFirstStateThatApplies) {
    using Content = SuggestionsContent;
    const std::optional<QString> absent = QStringLiteral("route_absent");
    const std::optional<QString> ready = QStringLiteral("ready");
    const std::optional<QString> error = QStringLiteral("Server stopped");
    // The rows follow the precedence: an absent route beats an error, and an error beats loading
    // and the list. An error that is present but empty still counts as one. The first load state
    // needs loading, an unknown route and nothing pending; once the route is known, loading leaves
    // the list or the empty message in place.
    const struct {
        std::optional<QString> route;
        std::optional<QString> error;
        bool loading;
        bool nothingPending;
        Content content;
    } cases[] = {
        {absent, error, true, true, Content::routeAbsent},
        {ready, error, false, false, Content::error},
        {std::nullopt, QString(), false, true, Content::error},
        {std::nullopt, std::nullopt, true, true, Content::firstLoad},
        {ready, std::nullopt, true, false, Content::list},
        {ready, std::nullopt, true, true, Content::nothingToDecide},
        {std::nullopt, std::nullopt, false, true, Content::nothingToDecide},
        {ready, std::nullopt, false, false, Content::list},
    };
    for (const auto& example : cases)
        EXPECT_EQ(suggestionsContent(example.route, example.error, example.loading, example.nothingPending),
                  example.content)
            << &example - cases;
}

TEST(MergeViewRules, theAnswersTellImportsModeFromEveryOtherCase) {
    const MeetingEngineStatus imports = mergeRulesStatus({{"mode", "imports"}});
    const MeetingEngineStatus advise = mergeRulesStatus({{"mode", "advise"}});
    // A status without a mode, as before the engine has answered. It takes the wording of the
    // other modes but, unlike advise, does not allow answers.
    const MeetingEngineStatus unknown;
    EXPECT_EQ(suggestionAgreeLabel(imports), "Merge");
    EXPECT_EQ(suggestionAgreeLabel(advise), "Looks right");
    EXPECT_EQ(suggestionAgreeLabel(unknown), "Looks right");
    EXPECT_EQ(suggestionsSecondGroupTitle(imports), "Same meeting?");
    EXPECT_EQ(suggestionsSecondGroupTitle(unknown), "Suggestions");
    const MeetingSuggestion split = mergeRulesSuggestion(QStringLiteral("split"));
    // Splits can be carried out only in imports mode; a merge suggestion is not held back by this
    // rule in advise mode.
    EXPECT_FALSE(suggestionSplitIsUnavailable(split, imports));
    EXPECT_TRUE(suggestionSplitIsUnavailable(split, advise));
    EXPECT_TRUE(suggestionSplitIsUnavailable(split, unknown));
    EXPECT_FALSE(suggestionSplitIsUnavailable(mergeRulesSuggestion(QStringLiteral("merge")), advise));
    EXPECT_TRUE(suggestionAnswersEnabled(std::nullopt, advise));
    // An id in the first argument disables the answers although the mode would allow them.
    EXPECT_FALSE(suggestionAnswersEnabled(QStringLiteral("s_0123456789abcdef"), advise));
    EXPECT_FALSE(suggestionAnswersEnabled(std::nullopt, unknown));

    EXPECT_EQ(suggestionsHeaderNote(advise, std::nullopt), SuggestionsHeaderNote::pipelineNote);
    // With a known pipeline mode the note stays even when there is an error; the error is shown
    // when the mode is unknown.
    EXPECT_EQ(suggestionsHeaderNote(advise, QStringLiteral("Server stopped")), SuggestionsHeaderNote::pipelineNote);
    EXPECT_EQ(suggestionsHeaderNote(imports, std::nullopt), SuggestionsHeaderNote::none);
    EXPECT_EQ(suggestionsHeaderNote(unknown, std::nullopt), SuggestionsHeaderNote::none);
    EXPECT_EQ(suggestionsHeaderNote(unknown, QStringLiteral("Server stopped")), SuggestionsHeaderNote::engineError);
}

TEST(MergeViewRules, aRowRepeatsNoHeadlineEqualToItsGroupsTitle) {
    const MeetingSuggestion wouldMerge = mergeRulesSuggestion(QStringLiteral("would_merge"));
    const MeetingSuggestion merge = mergeRulesSuggestion(QStringLiteral("merge"));
    const MeetingSuggestion split = mergeRulesSuggestion(QStringLiteral("split"));
    EXPECT_FALSE(suggestionShowsHeadline(wouldMerge, suggestionsWouldMergeTitle));
    // "Same meeting?" is the second group's title in imports mode and equals a merge suggestion's
    // own headline, so the row leaves it out. Under "Suggestions", the title in the other cases,
    // the same row needs its headline.
    EXPECT_FALSE(suggestionShowsHeadline(merge, QStringLiteral("Same meeting?")));
    EXPECT_TRUE(suggestionShowsHeadline(merge, QStringLiteral("Suggestions")));
    // A split in the same group has a different headline and keeps it: what counts is equal text,
    // not the group.
    EXPECT_TRUE(suggestionShowsHeadline(split, QStringLiteral("Same meeting?")));
}
