// The import and merge views on screen (offscreen) against the scripted helper: the suggestions
// pane's content state, the mode dialog that sends the mode it was armed with, Escape and the
// scrim disarming it, "Cancel" held while an undo runs, the key field emptied on "Save", and the
// panes' loads on appearance cancelled when they leave the screen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/meetings/merge/fireflies_key_card.h"
#include "activity/meetings/merge/import_pane.h"
#include "activity/meetings/merge/import_run_card.h"
#include "activity/meetings/merge/merge_engine_row.h"
#include "activity/meetings/merge/merged_record_card.h"
#include "activity/meetings/merge/suggestions_pane.h"
#include "activity/sessions/sessions_widgets.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "design/cards/kiv_confirm.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"
#include "support-app/window_activation.h"

namespace {

// Drives the import and merge widgets with real mouse and key events and reads the outcome from
// three places: the widgets, the model's observable values and the requests recorded by the
// scripted helper. Tests that build a pane with false as its second argument put the state into
// the model themselves; the test that leaves the argument out expects requests as soon as the pane
// is shown. Because the widgets follow the model through the event loop, a change is followed by a
// run of pending events before it is checked. A request that gets no answer stays in flight, which
// is how the busy states are held still for inspection.
const QString mergeViewsHash = QString(64, QLatin1Char('c'));

// Builds the JSON that MeetingSuggestion::decode reads. The first side carries neither "resolved"
// nor "title", the second carries both; a test that needs other sides overwrites the "sides" key.
JSONObject mergeViewsSuggestion(const QString& id, const QString& kind) {
    return {{"id", id},
            {"kind", kind},
            {"sides", JSONArray{JSONObject{{"kind", "g2"}, {"id", "g2-standup"}, {"date", "2026-03-02"}},
                                JSONObject{{"kind", "fireflies"}, {"id", "ff-01"}, {"resolved", JSONValue(true)},
                                           {"title", "Standup"}}}}};
}

class MergeViews : public ControllerFixture {
protected:
    // The default QLocale is process-wide, so it is pinned here to keep formatted dates and
    // numbers independent of the machine, and set back to the system's in the destructor so that
    // later tests do not inherit it.
    MergeViews() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    ~MergeViews() override { QLocale::setDefault(QLocale::system()); }

    // The caller's pointer keeps the ownership; the reference returned is valid until that pointer
    // is reset.
    template <typename Pane>
    Pane& show(std::unique_ptr<Pane>& pane) {
        pane->resize(760, 900);
        pane->show();
        // Focus and keyboard shortcuts need an active window, so tests that press Escape or check
        // hasFocus() depend on this. A failed activation is recorded, but the test goes on.
        EXPECT_TRUE(activateForTest(*pane));
        processPendingEvents();
        return *pane;
    }
    // Replaces the whole engine status, so whatever an earlier set() put there is gone, not
    // merged.
    void pipelineMac(const QString& mode) {
        model().meetingEngine().meetingEngineStatus.set(
            MeetingEngineStatus(JSONObject{{"isPipelineMac", JSONValue(true)}, {"mode", mode}}));
    }
    // The two checks come first because a disabled button swallows a click silently, and the test
    // would then fail later at a less telling place. An ASSERT here leaves only this helper: the
    // failure is recorded, and the calling test still runs its next line.
    void click(KivButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        processPendingEvents();
    }

    // Members of the derived fixture are destroyed before its base, so the panes go before the
    // model they were built on. Tests also reset them early to play a pane that is closed.
    std::unique_ptr<MeetingImportPane> importPane_;
    std::unique_ptr<MeetingSuggestionsPane> suggestionsPane_;
};

// Covers two kinds of control on one card. The window picker writes straight to the model and
// sends nothing; the plan picker and the switch send a request and go on showing the stored value.
// The request is never answered here: the new state is set in the model by hand instead.
TEST_F(MergeViews, theRunCardsWindowPickerWritesTheModelAndThePlanAndSwitchWaitForTheReply) {
    MeetingImportState state;
    state.planCap = QStringLiteral("free");
    state.keepImporting = false;
    model().meetingImport().meetingImport.set(state);
    // Copied, changed in one field and stored whole, so the key state's other fields keep their
    // values.
    FirefliesKeyState key = model().meetingImport().firefliesKey.get();
    key.configured = true;
    model().meetingImport().firefliesKey.set(key);
    ImportRunCard card(model());

    QComboBox* window = card.windowPicker();
    ASSERT_EQ(window->currentData().toLongLong(), 30);
    const int ninety = window->findData(QVariant(qint64(90)));
    ASSERT_GE(ninety, 0);
    window->setCurrentIndex(ninety);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand to reach the card's handler.
    emit window->activated(ninety);
    EXPECT_EQ(model().meetingImport().meetingImportWindow.get(), 90);
    EXPECT_EQ(callsOf(QStringLiteral("meeting-import-settings")), 0) << "the window goes with the next import";

    QComboBox* plan = card.planPicker();
    const int pro = plan->findData(QStringLiteral("pro"));
    ASSERT_GE(pro, 0);
    plan->setCurrentIndex(pro);
    emit plan->activated(pro);
    // The index was moved to "pro" two lines up, so reading "free" here shows that the card put
    // the picker back by itself.
    EXPECT_EQ(plan->currentData().toString(), QStringLiteral("free")) << "the server's plan until the reply";
    const qsizetype settings = latestCall(QStringLiteral("meeting-import-settings"));
    ASSERT_GE(settings, 0);
    EXPECT_TRUE(helper.request(settings).arguments.contains(QStringLiteral("pro")));

    QCheckBox* keep = card.keepImportingSwitch();
    // click() toggles the box to checked before the card reacts; finding it unchecked afterwards
    // means the card has restored the stored false.
    keep->click();
    EXPECT_FALSE(keep->isChecked()) << "the server's switch until the reply";
    // The latest call is looked up again, because the index kept in settings still points to the
    // plan's request.
    EXPECT_TRUE(helper.request(latestCall(QStringLiteral("meeting-import-settings")))
                    .arguments.contains(QStringLiteral("--keep-importing")));

    // Once the server's answer is stored, both show it.
    state.planCap = QStringLiteral("pro");
    state.keepImporting = true;
    model().meetingImport().meetingImport.set(state);
    processPendingEvents();
    EXPECT_EQ(plan->currentData().toString(), QStringLiteral("pro"));
    EXPECT_TRUE(keep->isChecked());
}


TEST_F(MergeViews, theEmptySuggestionsStateShowsItsWholeSentence) {
    suggestionsPane_ = std::make_unique<MeetingSuggestionsPane>(model(), false);
    MeetingSuggestionsPane& pane = show(suggestionsPane_);
    ASSERT_EQ(pane.contentName(), "nothingToDecide");
    const SessionsText* detail = nullptr;
    // Found by its last words among the labels really on screen, so a label kept for a hidden
    // state is not taken for it.
    for (const SessionsText* text : pane.findChildren<SessionsText*>())
        if (text->isVisible() && text->fullText().endsWith(QStringLiteral("it is not sure."))) detail = text;
    ASSERT_NE(detail, nullptr);
    // The text wraps at the width it stands in, and is as tall as its lines are there.
    EXPECT_LE(detail->width(), 420);
    // heightForWidth gives the height the wrapped text needs; a label any lower would cut off its
    // last line.
    EXPECT_GE(detail->height(), detail->heightForWidth(detail->width()));
    EXPECT_GT(detail->heightForWidth(detail->width()), detail->fontMetrics().lineSpacing()) << "two lines at 420";
}

// The route the server lacks reads as what to do, not as the status it answered.
TEST_F(MergeViews, aRawRefusalReadsAsWhatToDoInBothPanes) {
    const QString raw = QStringLiteral("Request failed (404).");
    const QString told = QStringLiteral(
        "This Kiv server does not offer this yet. Update the Kiv server from the Kiv Control panel, then try again.");
    // Both panes are built with false and the loads are started by hand below, after the refusals
    // are in place.
    suggestionsPane_ = std::make_unique<MeetingSuggestionsPane>(model(), false);
    importPane_ = std::make_unique<MeetingImportPane>(model(), false);
    // The same refusal is registered for the subcommands of both loads, so whichever step a load
    // sends first or goes on to, it meets this answer.
    for (const char* subcommand : {"meeting-engine-status", "meeting-suggestions", "meeting-recorders-detect",
                                   "fireflies-key-status", "meeting-import-status"})
        helper.replyAutomatically(QString::fromLatin1(subcommand), refusal(raw));
    model().meetingSuggestions().loadMeetingSuggestions();
    model().meetingImport().loadMeetingImport();
    // A load is a chain of requests in which a reply has to pass through the event loop before the
    // next step goes out, so one turn is not enough.
    for (int turn = 0; turn < 6; ++turn) processPendingEvents();
    // Both show() calls run while the list is built, so both panes are on screen before the first
    // one is checked. The casts give the list one element type.
    for (QWidget* pane : {static_cast<QWidget*>(&show(suggestionsPane_)), static_cast<QWidget*>(&show(importPane_))}) {
        processPendingEvents();
        QStringList shown;
        for (const SessionsText* text : pane->findChildren<SessionsText*>())
            if (text->isVisibleTo(pane)) shown << text->fullText();
        // QStringList::contains compares whole entries, so the sentence has to be the full text of
        // one label, not a part of a longer one.
        EXPECT_TRUE(shown.contains(told)) << shown.join(" | ").toStdString();
        EXPECT_FALSE(shown.contains(raw));
    }
}

// Piles the conditions on top of each other without clearing the earlier ones, so each step shows
// which state wins: a missing route over an error, an error over the first load, and the first
// load over the empty state. The loading flag stays true to the end, which is what makes the last
// step a reload.
TEST_F(MergeViews, theSuggestionsPaneShowsTheFirstStateThatApplies) {
    suggestionsPane_ = std::make_unique<MeetingSuggestionsPane>(model(), false);
    MeetingSuggestionsPane& pane = show(suggestionsPane_);
    MeetingSuggestionsState& suggestions = model().meetingSuggestions();
    EXPECT_EQ(pane.contentName(), "nothingToDecide");

    suggestions.meetingSuggestionsLoading.set(true);
    processPendingEvents();
    EXPECT_EQ(pane.contentName(), "firstLoad");
    EXPECT_EQ(pane.button(QStringLiteral("Refresh")), nullptr) << "the header shows the load instead";

    // Loading is still true here, so the error is seen to win over "firstLoad".
    suggestions.meetingSuggestionsError.set(QStringLiteral("Server stopped"));
    processPendingEvents();
    EXPECT_EQ(pane.contentName(), "error");
    EXPECT_NE(pane.button(QStringLiteral("Retry")), nullptr);

    suggestions.meetingSuggestionsState.set(QStringLiteral("route_absent"));
    processPendingEvents();
    EXPECT_EQ(pane.contentName(), "routeAbsent") << "the missing route wins over the error";
    EXPECT_NE(pane.button(QStringLiteral("Update Server")), nullptr);

    // The error and the missing route both outrank the list, so both have to go before the
    // suggestions can show.
    suggestions.meetingSuggestionsError.set(std::nullopt);
    suggestions.meetingSuggestionsState.set(QStringLiteral("ready"));
    // The decoded value is dereferenced unchecked, so the JSON has to be a suggestion that decode
    // accepts.
    suggestions.meetingSuggestions.set({*MeetingSuggestion::decode(mergeViewsSuggestion("s_00000000000000a1", "would_merge")),
                                        *MeetingSuggestion::decode(mergeViewsSuggestion("s_00000000000000a2", "split"))});
    model().meetingEngine().meetingEngineStatus.set(MeetingEngineStatus(JSONObject{{"mode", "advise"}}));
    processPendingEvents();
    EXPECT_EQ(pane.contentName(), "list") << "a reload keeps the list while the header shows the load";
    EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("suggestionRow:s_00000000000000a1"))->objectName(),
              "suggestionRow:s_00000000000000a1");
    // In advise mode the split offers only its disagreeing answer.
    QWidget* split = pane.findChild<QWidget*>(QStringLiteral("suggestionRow:s_00000000000000a2"));
    ASSERT_NE(split, nullptr);
    // A null result means that no such button is shown in this row, so this is the check that the
    // agreeing answer is absent.
    EXPECT_EQ(mergeShownButton(split, QStringLiteral("Looks right")), nullptr);
    EXPECT_NE(mergeShownButton(split, QStringLiteral("Not the same meeting")), nullptr);
}

// Two rows are needed: one is answered, and the other shows that the lock reaches beyond the row
// clicked. The accept request gets no reply, so the answer is still in flight when the buttons are
// checked.
TEST_F(MergeViews, answeringDisablesEveryAnswerAndSendsTheVerbOfTheMode) {
    suggestionsPane_ = std::make_unique<MeetingSuggestionsPane>(model(), false);
    MeetingSuggestionsPane& pane = show(suggestionsPane_);
    model().meetingEngine().meetingEngineStatus.set(MeetingEngineStatus(JSONObject{{"mode", "imports"}}));
    model().meetingSuggestions().meetingSuggestionsState.set(QStringLiteral("ready"));
    model().meetingSuggestions().meetingSuggestions.set(
        {*MeetingSuggestion::decode(mergeViewsSuggestion("s_00000000000000b1", "merge")),
         *MeetingSuggestion::decode(mergeViewsSuggestion("s_00000000000000b2", "merge"))});
    processPendingEvents();
    QWidget* first = pane.findChild<QWidget*>(QStringLiteral("suggestionRow:s_00000000000000b1"));
    ASSERT_NE(first, nullptr);
    click(mergeShownButton(first, QStringLiteral("Merge")));
    ASSERT_EQ(callsOf(QStringLiteral("meeting-suggestion-accept")), 1);
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-suggestion-accept"))).arguments,
              (QStringList{"meeting-suggestion-accept", "--id", "s_00000000000000b1"}));
    // Looks through the whole pane and picks the answers by their text, so other buttons, such as
    // those in the header, are left out of the rule.
    for (KivButton* answer : pane.findChildren<KivButton*>()) {
        if (answer->text() == QLatin1String("Merge") || answer->text() == QLatin1String("Not the same meeting")) {
            EXPECT_FALSE(answer->isEnabled());
        }
    }
}

TEST_F(MergeViews, theModeDialogSendsTheModeItWasArmedWith) {
    pipelineMac(QStringLiteral("advise"));
    importPane_ = std::make_unique<MeetingImportPane>(model(), false);
    MeetingImportPane& pane = show(importPane_);
    click(pane.button(QStringLiteral("Merge into my meetings")));
    // The first click only arms: the chosen mode waits in pendingEngineMode, and the dialog is
    // presented for it.
    ASSERT_EQ(model().meetingEngine().pendingEngineMode.get(), MeetingEngineMode::apply);
    KivConfirm* dialog = pane.engineRow()->modeDialog();
    ASSERT_TRUE(dialog->isPresented());
    EXPECT_EQ(dialog->title(), "Let Kiv merge into your meetings?");
    ASSERT_EQ(dialog->buttons().size(), 2);
    EXPECT_EQ(dialog->buttons().first()->text(), "Merge into my meetings");

    // The button is taken from the dialog itself, because the pane's switch carries the same text
    // and a search by text could find that one.
    QTest::mouseClick(dialog->buttons().first(), Qt::LeftButton);
    processPendingEvents();
    EXPECT_FALSE(dialog->isPresented());
    EXPECT_FALSE(model().meetingEngine().pendingEngineMode.get());
    // Exactly one call after both clicks, so arming the mode sent nothing by itself.
    ASSERT_EQ(callsOf(QStringLiteral("meeting-engine-mode")), 1);
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-engine-mode"))).arguments,
              (QStringList{"meeting-engine-mode", "--mode", "apply"}));
    // No reply is given, so the engine stays busy and the switch stays replaced.
    EXPECT_TRUE(model().meetingEngine().meetingEngineBusy.get());
    EXPECT_EQ(pane.button(QStringLiteral("Merge into my meetings")), nullptr) << "the switch shows its indicator";
}

// Runs two rounds, one for each way out of the dialog. The call count is checked once at the end
// and so covers both.
TEST_F(MergeViews, escapeAndTheScrimDisarmTheModeAndSendNothing) {
    pipelineMac(QStringLiteral("apply"));
    importPane_ = std::make_unique<MeetingImportPane>(model(), false);
    MeetingImportPane& pane = show(importPane_);
    KivConfirm* dialog = pane.engineRow()->modeDialog();

    click(pane.button(QStringLiteral("Suggest only")));
    ASSERT_TRUE(dialog->isPresented());
    EXPECT_EQ(dialog->title(), "Go back to suggesting only?");
    pane.activateWindow();
    // The key goes to the pane, not to the dialog, as it would for a user whose focus is still in
    // the pane.
    QTest::keyClick(&pane, Qt::Key_Escape);
    processPendingEvents();
    EXPECT_FALSE(dialog->isPresented());
    EXPECT_FALSE(model().meetingEngine().pendingEngineMode.get());

    // Armed again from the start, since Escape has emptied the pending mode.
    click(pane.button(QStringLiteral("Suggest only")));
    ASSERT_TRUE(dialog->isPresented());
    // The point is in the dialog widget's own coordinates: 5,5 lies near its top left corner, on
    // the scrim and clear of the panel with the buttons.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    processPendingEvents();
    EXPECT_FALSE(dialog->isPresented());
    EXPECT_FALSE(model().meetingEngine().pendingEngineMode.get());
    EXPECT_EQ(callsOf(QStringLiteral("meeting-engine-mode")), 0);
}

// Walks through the undo's two requests: a dry run that returns a preview, then the apply. Cancel
// has to work between them and be held only during the second.
TEST_F(MergeViews, cancelIsHeldWhileTheUndoOfAllMergesRuns) {
    model().meetingEngine().meetingEngineStatus.set(MeetingEngineStatus(JSONObject{{"mode", "apply"},
                                                                                  {"counts", JSONObject{{"auto", JSONValue(2)}}}}));
    importPane_ = std::make_unique<MeetingImportPane>(model(), false);
    MeetingImportPane& pane = show(importPane_);
    click(pane.button(QStringLiteral("Undo all merges")));
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-actions-revert-all"))).arguments,
              (QStringList{"meeting-actions-revert-all", "--dry-run"}));
    // The preview carries a hash and two action ids. The hash is what the apply has to hand back.
    answer(QStringLiteral("meeting-actions-revert-all"),
           ScriptedHelperRunner::success({{"routeState", "preview"}, {"previewHash", mergeViewsHash},
                                          {"actions", JSONArray{"a_1", "a_2"}}},
                                         QStringLiteral("Undo preview")));
    processPendingEvents();
    EXPECT_TRUE(pane.button(QStringLiteral("Cancel"))->isEnabled()) << "before the apply, Cancel works";

    click(pane.button(QStringLiteral("Undo them all")));
    // The same subcommand now goes out with the preview's hash in place of --dry-run, which ties
    // the apply to the preview the user saw.
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-actions-revert-all"))).arguments,
              (QStringList{"meeting-actions-revert-all", "--preview-hash", mergeViewsHash}));
    ASSERT_NE(pane.button(QStringLiteral("Cancel")), nullptr);
    // The apply is left unanswered, so both buttons are seen in the middle of the undo.
    EXPECT_FALSE(pane.button(QStringLiteral("Cancel"))->isEnabled());
    EXPECT_FALSE(pane.button(QStringLiteral("Undo them all"))->isEnabled());
}

TEST_F(MergeViews, cancelIsHeldWhileAMergedRecordsUndoRuns) {
    // The id "a_1" links three things: this row's actionId, the action in the model and the
    // preview. They have to agree for the card to offer the undo of this record.
    const LibraryMeeting row = *LibraryMeeting::decode(
        JSONObject{{"filename", "m.md"}, {"month", "2026-03"}, {"derivedKind", "merge"}, {"actionId", "a_1"}});
    model().mergeActions().mergeActions.set({*MergeAction::decode(JSONObject{{"id", "a_1"}})});
    // The preview is put in the model directly, so the card opens at the confirming step and the
    // dry run is skipped.
    model().mergeActions().mergeRevertPreview.set(
        MergeRevertPreview::decode(JSONObject{{"previewHash", mergeViewsHash}}, QStringLiteral("a_1")));
    MergedRecordActions card(model(), row, {});
    card.resize(520, 300);
    card.show();
    processPendingEvents();
    ASSERT_NE(card.button(QStringLiteral("Cancel")), nullptr);
    EXPECT_TRUE(card.button(QStringLiteral("Cancel"))->isEnabled());
    click(card.button(QStringLiteral("Undo it")));
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-action-revert"))).arguments,
              (QStringList{"meeting-action-revert", "--id", "a_1", "--preview-hash", mergeViewsHash}));
    // The revert has no reply yet, so the card is still waiting for it here.
    EXPECT_FALSE(card.button(QStringLiteral("Cancel"))->isEnabled());
}

TEST_F(MergeViews, saveEmptiesTheKeyFieldAtOnceAndTheKeyGoesOnlyToStandardInput) {
    model().meetingImport().meetingImport.set(MeetingImportState(JSONObject{{"mode", "imports"}}));
    importPane_ = std::make_unique<MeetingImportPane>(model(), false);
    MeetingImportPane& pane = show(importPane_);
    QLineEdit* field = pane.keyCard()->keyField();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    // Seven characters leave Save disabled. The eighth, typed with a trailing space, enables it,
    // and the space is gone from what is sent.
    QTest::keyClicks(field, QStringLiteral("abcdefg"));
    EXPECT_FALSE(pane.button(QStringLiteral("Save"))->isEnabled());
    QTest::keyClicks(field, QStringLiteral("h "));
    click(pane.button(QStringLiteral("Save")));
    // No reply has been given, so the field is emptied by the click itself and not by a successful
    // save.
    EXPECT_TRUE(field->text().isEmpty());
    // An undo step left in the field would let Ctrl+Z bring the key back after the text was
    // cleared.
    EXPECT_FALSE(field->isUndoAvailable());
    ASSERT_EQ(callsOf(QStringLiteral("fireflies-key-set")), 1);
    const HelperRequest& request = helper.request(latestCall(QStringLiteral("fireflies-key-set")));
    // Compared inside EXPECT_TRUE, which on failure prints the expression but not the bytes that
    // were received.
    EXPECT_TRUE(request.standardInput == QByteArray("abcdefgh"));
    // The whole argument list is compared, so the key cannot have slipped onto the command line
    // beside the subcommand.
    EXPECT_EQ(request.arguments, QStringList{"fireflies-key-set"});
}

// Leaves out the second constructor argument, so showing the pane starts its load. The import pane
// is hidden and the suggestions pane destroyed, which covers both ways of leaving the screen.
TEST_F(MergeViews, aPanesLoadOnAppearanceIsCancelledWhenItLeavesTheScreen) {
    importPane_ = std::make_unique<MeetingImportPane>(model());
    show(importPane_);
    ASSERT_EQ(callsOf(QStringLiteral("meeting-recorders-detect")), 1);
    // The request's index is kept so that this very call can be asked about once the pane is gone.
    const qsizetype recorders = latestCall(QStringLiteral("meeting-recorders-detect"));
    importPane_->hide();
    processPendingEvents();
    EXPECT_TRUE(helper.isCancelled(recorders));
    // The cancelled request ends through the event loop, so the load finishes some turns later.
    // The check after it still matters in case the wait ends without the flag falling.
    processEventsUntil([this] { return !model().meetingImport().meetingImportLoading.get(); });
    EXPECT_FALSE(model().meetingImport().meetingImportLoading.get());
    EXPECT_TRUE(model().meetingImport().meetingImportError->has_value()) << "the cut-short load takes its failure path";
    EXPECT_EQ(callsOf(QStringLiteral("meeting-import-status")), 0) << "no later step reaches the server";

    suggestionsPane_ = std::make_unique<MeetingSuggestionsPane>(model());
    show(suggestionsPane_);
    const qsizetype engine = latestCall(QStringLiteral("meeting-engine-status"));
    ASSERT_GE(engine, 0);
    suggestionsPane_.reset();
    processPendingEvents();
    EXPECT_TRUE(helper.isCancelled(engine));
}

// The counterpart of the test above: the same recorders request, but started by Refresh. It has to
// outlive even the pane's destruction, so only loads begun by appearing may be tied to the pane.
TEST_F(MergeViews, aButtonsWorkIsNotCancelledWithThePane) {
    importPane_ = std::make_unique<MeetingImportPane>(model(), false);
    MeetingImportPane& pane = show(importPane_);
    click(pane.button(QStringLiteral("Refresh")));
    const qsizetype recorders = latestCall(QStringLiteral("meeting-recorders-detect"));
    ASSERT_GE(recorders, 0);
    importPane_.reset();
    processPendingEvents();
    EXPECT_FALSE(helper.isCancelled(recorders));
}

TEST_F(MergeViews, aSideThatBecomesResolvedLosesItsNoteEvenWithAnEmptyTitle) {
    suggestionsPane_ = std::make_unique<MeetingSuggestionsPane>(model(), false);
    MeetingSuggestionsPane& pane = show(suggestionsPane_);
    model().meetingEngine().meetingEngineStatus.set(MeetingEngineStatus(JSONObject{{"mode", "imports"}}));
    model().meetingSuggestions().meetingSuggestionsState.set(QStringLiteral("ready"));
    // Both versions have the same id and differ only in the "resolved" flag. The Fireflies side
    // has no title in either, so the row cannot rely on a changed title to notice the update.
    const auto withFirefliesSide = [](bool resolved) {
        JSONObject suggestion = mergeViewsSuggestion("s_00000000000000c1", "merge");
        suggestion["sides"] = JSONArray{JSONObject{{"kind", "g2"}, {"id", "g2-standup"}, {"date", "2026-03-02"},
                                                   {"resolved", JSONValue(true)}, {"title", "Standup"}},
                                        JSONObject{{"kind", "fireflies"}, {"id", "ff-02"}, {"resolved", JSONValue(resolved)}}};
        return *MeetingSuggestion::decode(suggestion);
    };
    // Finds the row by name at each call instead of keeping a pointer, because the row is replaced
    // between the two checks.
    const auto shownTexts = [&pane] {
        QStringList texts;
        // The row shown; the one it replaced waits hidden for its deletion.
        for (QWidget* row : pane.findChildren<QWidget*>(QStringLiteral("suggestionRow:s_00000000000000c1")))
            if (row->isVisibleTo(&pane))
                for (const SessionsText* text : row->findChildren<SessionsText*>())
                    if (text->isVisibleTo(row)) texts << text->fullText();
        return texts;
    };
    model().meetingSuggestions().meetingSuggestions.set({withFirefliesSide(false)});
    processPendingEvents();
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Not in the library")));
    model().meetingSuggestions().meetingSuggestions.set({withFirefliesSide(true)});
    processPendingEvents();
    // Without this, a row that had vanished would also pass the next check, since no texts means
    // no note.
    EXPECT_FALSE(shownTexts().isEmpty());
    EXPECT_FALSE(shownTexts().contains(QStringLiteral("Not in the library")));
}

}  // namespace

namespace {

TEST_F(MergeViews, theEngineNoteBuiltAgainKeepsTheFocusOnItsCheckAgain) {
    suggestionsPane_ = std::make_unique<MeetingSuggestionsPane>(model(), false);
    MeetingSuggestionsPane& pane = show(suggestionsPane_);
    model().meetingEngine().meetingEngineError.set(QStringLiteral("The engine did not answer."));
    processPendingEvents();
    KivButton* checkAgain = mergeShownButton(&pane, QStringLiteral("Check again"));
    ASSERT_NE(checkAgain, nullptr);
    // The focus is set and confirmed first; otherwise the last check would say nothing about it
    // being carried over.
    checkAgain->setFocus();
    ASSERT_TRUE(checkAgain->hasFocus());

    // The text has to differ from the first error, so that the value really changes and the note
    // is rebuilt.
    model().meetingEngine().meetingEngineError.set(QStringLiteral("The engine still did not answer."));
    processPendingEvents();
    KivButton* rebuilt = mergeShownButton(&pane, QStringLiteral("Check again"));
    ASSERT_NE(rebuilt, nullptr);
    // A different pointer proves that the focus moved to a new button. If the old one had stayed,
    // the last check would pass without testing anything.
    ASSERT_NE(rebuilt, checkAgain) << "the note was built again";
    EXPECT_TRUE(rebuilt->hasFocus());
}

}  // namespace
