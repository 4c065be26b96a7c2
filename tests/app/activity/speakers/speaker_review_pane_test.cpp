// The speaker review pane on screen (offscreen): the region it shows for the model's state, the
// banner and its Dismiss, the correction card's buttons while its apply runs, a voice row's naming
// controls and the typed name kept per voice, and "Next to name" with its key.
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_window_host.h"
#include "app/activity/activity_test_host.h"
#include "activity/sessions/sessions_widgets.h"
#include "activity/speakers/speaker_review_pane.h"
#include "activity/speakers/turn_ribbon.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"
#include "support-app/window_activation.h"

namespace {

// Shows a SpeakerReviewPane against a test host that records the calls a window would receive.
// Tests set the review and inbox state directly, then read back the visible texts and buttons.
// pane() builds the pane on first use and runs pending events, so calling it again after a change
// is how a test waits for the redraw. The sample review holds three voices in different states:
// Ada is named, Linus is only a confident match, and Ext 3 is unattributed.
SpeakerReview speakerPaneReview(bool isMutable = true) {
    const JSONArray voices{
        JSONObject{{"label", "Ada"}, {"segments", JSONValue(14)}},
        JSONObject{{"label", "Linus"}, {"nameAsserted", JSONValue(false)}, {"reliability", "confident"}},
        JSONObject{{"label", "Ext 3"}, {"reliability", "unattributed"}, {"nameAsserted", JSONValue(false)}},
    };
    return SpeakerReview::decode(JSONObject{{"sessionId", "A"},
                                            {"title", "Standup"},
                                            {"recordId", "rec-A"},
                                            {"segments", JSONValue(40)},
                                            {"attributed", JSONValue(true)},
                                            {"mutable", JSONValue(isMutable)},
                                            {"voices", voices}})
        .value();
}

// Carries the session and record ids of the sample review, so it belongs to the meeting that
// openReview() shows.
PendingCorrection speakerPaneCorrection() {
    PendingCorrection correction;
    correction.from = QStringLiteral("Ext 3");
    correction.to = QStringLiteral("Grace");
    correction.message = QStringLiteral("Renames Ext 3 to Grace in this meeting only.");
    correction.sessionId = QStringLiteral("A");
    correction.recordId = QStringLiteral("rec-A");
    return correction;
}

// Collects the texts of all widgets of type T that would be visible with the root. The choice is
// made at compile time because a QLabel has no fullText(), and the branch not taken is dropped for
// that type.
template <typename T>
QStringList speakerPaneTexts(const QWidget* root) {
    QStringList texts;
    for (const T* widget : root->findChildren<T*>())
        if (widget->isVisibleTo(root)) {
            if constexpr (std::is_same_v<T, SessionsText>)
                texts << widget->fullText();
            else
                texts << widget->text();
        }
    return texts;
}

// The shown widget of that name; replaced ones wait hidden for deletion.
QWidget* speakerPaneShown(const QWidget* root, const char* name) {
    // Visibility is judged relative to the root, so a widget hidden on its own account is passed
    // over. Null means nothing of that name is shown, and tests use it to prove absence.
    for (QWidget* widget : root->findChildren<QWidget*>(QString::fromLatin1(name)))
        if (widget->isVisibleTo(root)) return widget;
    return nullptr;
}

// Rows build their controls again on each change; the replaced ones wait hidden for deletion.
QList<SpeakerNameButton*> speakerPaneNameButtons(const QWidget* root) {
    QList<SpeakerNameButton*> shown;
    for (SpeakerNameButton* button : root->findChildren<SpeakerNameButton*>())
        if (button->isVisibleTo(root)) shown.append(button);
    return shown;
}

// Matches the whole label and returns the first visible hit. Where rows have buttons with the same
// label, pass the row as the root and not the pane.
KivButton* speakerPaneButton(const QWidget* root, const QString& text) {
    for (KivButton* button : root->findChildren<KivButton*>())
        if (button->text() == text && button->isVisibleTo(root)) return button;
    return nullptr;
}

// Keeps one host and one pane per test, and bundles the clicks and typing that need events run
// afterwards.
class SpeakerReviewPaneTest : public ControllerFixture {
protected:
    // Session A is selected before the pane exists, matching the id in the sample review.
    SpeakerReviewPaneTest() : host(model()) { host.state.selectedSpeakerSessionID = QStringLiteral("A"); }

    // The pane is built late, so a test can set the model first. It is activated because keyboard
    // focus and shortcuts need an active window; a failed activation is reported, but the test
    // goes on.
    SpeakerReviewPane& pane() {
        if (!pane_) {
            pane_ = std::make_unique<SpeakerReviewPane>(model(), host);
            pane_->resize(720, 900);
            pane_->show();
            EXPECT_TRUE(activateForTest(*pane_));
        }
        processPendingEvents();
        return *pane_;
    }
    // The session is remembered separately from the review, so it is still known after a test
    // clears openReview.
    void openReview(bool isMutable = true) {
        model().speakerReview().lastReviewSession.set(QStringLiteral("A"));
        model().speakerReview().openReview.set(speakerPaneReview(isMutable));
    }
    // A null button fails here, but the assertion leaves only this helper and the calling test
    // carries on.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        processPendingEvents();
    }
    // Goes through pane() and so sees the rows after pending redraws. Null when no row has the
    // label.
    SpeakerReviewVoiceRow* row(const QString& label) {
        for (SpeakerReviewVoiceRow* row : pane().voiceRows())
            if (row->voice().label == label) return row;
        return nullptr;
    }
    // The row must exist, as it is not checked. The field is null unless naming is open on that
    // row, so click its naming button first.
    void type(const QString& label, const QString& text) {
        QLineEdit* field = row(label)->nameField();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, text);
        processPendingEvents();
    }

    ActivityTestHost host;
    // Holds a reference to the host's side of things, so it stays declared after host and is
    // destroyed before it.
    std::unique_ptr<SpeakerReviewPane> pane_;
};

TEST_F(SpeakerReviewPaneTest, aMeetingTheServerLacksIsToldInWordsNotByItsCode) {
    openReview();
    // With no review left to show, the error gets the full error state and not the banner.
    model().speakerReview().openReview.set(std::nullopt);
    helper.replyAutomatically(QStringLiteral("meetings"), refusal(QStringLiteral("not_found")));
    model().reviewInbox().loadReviewableMeetings();
    processPendingEvents();
    processPendingEvents();
    auto* state = speakerPaneShown(&pane(), "speakerReviewErrorState");
    ASSERT_NE(state, nullptr);
    const QStringList texts = speakerPaneTexts<SessionsText>(state);
    // The helper's code is turned into a sentence for the user, and the raw code must not show up
    // beside it.
    EXPECT_TRUE(texts.contains("The Kiv server has no record of this. Refresh, then try again."))
        << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("not_found"));
}

// Steps through the combinations of loading, review and error, changing one at a time, so each
// check depends on the values set before it.
TEST_F(SpeakerReviewPaneTest, loadingWinsOverTheReviewAndTheErrorStateRetriesTheRememberedMeeting) {
    SpeakerReviewState& review = model().speakerReview();
    openReview();
    review.reviewLoading.set(true);
    model().reviewInbox().reviewError.set(QStringLiteral("Server unreachable"));
    QStringList texts = speakerPaneTexts<QLabel>(&pane());
    EXPECT_TRUE(texts.contains("Reading the transcript…"));
    EXPECT_TRUE(speakerPaneTexts<SessionsText>(&pane()).contains("Standup")) << "the header keeps the review";
    EXPECT_NE(speakerPaneShown(&pane(), "speakerReviewErrorBanner"), nullptr) << "review and error: the banner";
    EXPECT_EQ(speakerPaneShown(&pane(), "speakerReviewErrorState"), nullptr);

    // Loading and the error are both still set here. The banner needs a review to sit above, and
    // the error state waits for loading to end, so neither is shown.
    review.openReview.set(std::nullopt);
    processPendingEvents();
    EXPECT_EQ(speakerPaneShown(&pane(), "speakerReviewErrorBanner"), nullptr) << "no review, no banner";
    EXPECT_EQ(speakerPaneShown(&pane(), "speakerReviewErrorState"), nullptr) << "loading hides the error state";

    review.reviewLoading.set(false);
    auto* state = speakerPaneShown(&pane(), "speakerReviewErrorState");
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(speakerPaneTexts<SessionsText>(state).contains("Server unreachable"));
    click(speakerPaneButton(state, QStringLiteral("Try again")));
    // Call indices start at 0, so callCount() - 1 is the last call: the retry was the newest thing
    // asked of the helper.
    EXPECT_EQ(latestCall(QStringLiteral("meeting-speakers")), helper.callCount() - 1);
    EXPECT_TRUE(review.reviewLoading.get());
}

TEST_F(SpeakerReviewPaneTest, theReviewListsVoicesToNameFirstWithDividersBetweenAndItsHeaderFigures) {
    openReview();
    ASSERT_NE(pane().scroller(), nullptr);
    QStringList labels;
    for (SpeakerReviewVoiceRow* row : pane().voiceRows()) labels << row->voice().label;
    // The reply has the order Ada, Linus, Ext 3. The pane puts the unattributed voice first, then
    // the unconfirmed match, and the named one last.
    EXPECT_EQ(labels, (QStringList{"Ext 3", "Linus", "Ada"}));
    const QStringList texts = speakerPaneTexts<SessionsText>(&pane());
    // The first two texts must be present and the third absent: the comparison expects false for
    // the timeline heading, since this review brings no timeline. "1 voice" counts Ext 3 alone,
    // although Linus is not confirmed either.
    for (const char* expected : {"40 segments · 3 voices", "1 voice still needs a name", "WHO SPOKE, IN ORDER"})
        EXPECT_EQ(texts.contains(expected), QString::fromUtf8(expected) != "WHO SPOKE, IN ORDER") << expected;
    EXPECT_TRUE(texts.contains("The speaking timeline needs ziradez-ezoduv 6.21.18 or newer. Use Update Server in "
                               "Settings."));
    EXPECT_TRUE(texts.contains("Closest match: Linus"));
    EXPECT_TRUE(texts.contains("This voice was never named. Name it, or leave it unidentified."));
    EXPECT_NE(speakerPaneButton(&pane(), QStringLiteral("Yes, this is Linus")), nullptr);
    // Copy buttons depend on openContent, which this test leaves unset.
    EXPECT_EQ(pane().headerButton(QStringLiteral("Summary")), nullptr) << "no write-up, no copy buttons";
}

TEST_F(SpeakerReviewPaneTest, aReadOnlyMeetingShowsTheLockNoteOnEveryRowAndNoNamingButtons) {
    openReview(false);
    // Three notes for three voices, so the named voice's row has one as well.
    EXPECT_EQ(speakerPaneTexts<SessionsText>(&pane()).count("Read-only library · new Kiv meetings remain editable"), 3);
    EXPECT_EQ(speakerPaneButton(&pane(), QStringLiteral("Name this voice")), nullptr);
    EXPECT_EQ(speakerPaneButton(&pane(), QStringLiteral("Not in this meeting")), nullptr);
}

TEST_F(SpeakerReviewPaneTest, namingOffersSuggestionsAndANewNameAndKeepsTypedTextPerVoice) {
    openReview();
    // Two known names that share their first three letters, so typing "gra" finds both, whatever
    // the case.
    model().voices().voiceProfilesList.set({{QStringLiteral("Grace"), 12}, {QStringLiteral("Graham"), 3}});
    click(speakerPaneButton(&pane(), QStringLiteral("Name this voice")));
    type(QStringLiteral("Ext 3"), QStringLiteral("gra"));
    QStringList names;
    for (SpeakerNameButton* button : speakerPaneNameButtons(&pane())) names << button->text();
    // Known names come first and the typed text is offered last as a new name.
    EXPECT_EQ(names, (QStringList{"Grace", "Graham", "Use “gra”"}));
    EXPECT_TRUE(row(QStringLiteral("Ext 3"))->nameField()->hasFocus()) << "typing keeps the field";

    // Another row takes the naming controls; the first row's text waits for it.
    click(speakerPaneButton(&pane(), QStringLiteral("Actually someone else")));
    EXPECT_EQ(row(QStringLiteral("Ext 3"))->nameField(), nullptr);
    type(QStringLiteral("Linus"), QStringLiteral("--to"));
    names.clear();
    for (SpeakerNameButton* button : speakerPaneNameButtons(&pane())) names << button->text();
    // No profile matches, so only the new name is left. The text is also the name of a helper
    // option, and must still be taken as a name.
    EXPECT_EQ(names, (QStringList{"Use “--to”"})) << "a name may begin with hyphens";
    click(speakerPaneButton(&pane(), QStringLiteral("Name this voice")));
    // The text typed before the switch to Linus is back, so each voice keeps its own.
    EXPECT_EQ(row(QStringLiteral("Ext 3"))->nameField()->text(), "gra");

    // Cancel is looked up inside the Ext 3 row. Unlike a switch to another row, it throws the
    // typed text away.
    click(speakerPaneButton(row(QStringLiteral("Ext 3")), QStringLiteral("Cancel")));
    EXPECT_EQ(model().speakerReview().namingVoice.get(), std::nullopt);
    click(speakerPaneButton(&pane(), QStringLiteral("Name this voice")));
    EXPECT_EQ(row(QStringLiteral("Ext 3"))->nameField()->text(), "") << "Cancel empties the typed text";

    type(QStringLiteral("Ext 3"), QStringLiteral("Grace"));
    // The first button is the known name. value(0) gives null for an empty list, which click()
    // then reports, where indexing would be out of range.
    click(speakerPaneNameButtons(&pane()).value(0));
    // There is no --confirm here: choosing a name sends the relabel without it, and Save on the
    // correction card adds it, as the next test shows.
    EXPECT_EQ(helper.request(latestCall(QStringLiteral("meeting-relabel"))).arguments,
              (QStringList{"meeting-relabel", "--session", "A", "--record-id", "rec-A", "--from", "Ext 3", "--to",
                           "Grace"}));
    // The relabel call is left unanswered, so the busy state lasts long enough to be checked.
    ASSERT_TRUE(model().speakerReview().mergeInFlight.get());
    const QList<SpeakerNameButton*> busy = speakerPaneNameButtons(&pane());
    ASSERT_FALSE(busy.isEmpty());
    EXPECT_FALSE(busy.first()->isEnabled());
    EXPECT_NE(busy.first()->findChild<QProgressBar*>("speakerNameBusy"), nullptr);
}

// Follows the card through an error, a dismissed banner, a running apply and an apply that did not
// go through.
TEST_F(SpeakerReviewPaneTest, theCardKeepsItsCancelWhileItsApplyRunsAndDismissLeavesIt) {
    openReview();
    SpeakerReviewState& review = model().speakerReview();
    review.pendingCorrection.set(speakerPaneCorrection());
    model().reviewInbox().reviewError.set(QStringLiteral("Could not check that name: timeout"));
    auto* card = speakerPaneShown(&pane(), "speakerCorrectionCard");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(speakerPaneTexts<SessionsText>(card).contains("Rename Ext 3 to Grace in this meeting?"));

    auto* banner = speakerPaneShown(&pane(), "speakerReviewErrorBanner");
    ASSERT_NE(banner, nullptr);
    click(speakerPaneButton(banner, QStringLiteral("Dismiss")));
    EXPECT_EQ(speakerPaneShown(&pane(), "speakerReviewErrorBanner"), nullptr);
    // The click may have replaced the card, so it is found again before it is used; the same goes
    // after Save and after the reply.
    card = speakerPaneShown(&pane(), "speakerCorrectionCard");
    ASSERT_NE(card, nullptr) << "Dismiss leaves the card";

    click(speakerPaneButton(card, QStringLiteral("Save")));
    ASSERT_GE(latestCall(QStringLiteral("meeting-relabel")), 0);
    EXPECT_TRUE(helper.request(latestCall(QStringLiteral("meeting-relabel"))).arguments.contains("--confirm"));
    card = speakerPaneShown(&pane(), "speakerCorrectionCard");
    ASSERT_NE(card, nullptr);
    // The apply has no reply yet, so both buttons are shown but turned off.
    EXPECT_FALSE(speakerPaneButton(card, QStringLiteral("Save"))->isEnabled());
    EXPECT_FALSE(speakerPaneButton(card, QStringLiteral("Cancel"))->isEnabled())
        << "dropping the card now would hide a change that still happens";
    EXPECT_NE(card->findChild<QProgressBar*>("speakerCorrectionBusy"), nullptr);

    // A reply that succeeds as a helper run but reports a missing route means nothing was changed.
    // The card stays, its buttons come back, and the message takes the place of the error.
    answer(QStringLiteral("meeting-relabel"), ScriptedHelperRunner::success({{"state", "route_missing"}}));
    processPendingEvents();
    card = speakerPaneShown(&pane(), "speakerCorrectionCard");
    ASSERT_NE(card, nullptr) << "not applied: the card stays";
    EXPECT_TRUE(speakerPaneButton(card, QStringLiteral("Save"))->isEnabled());
    EXPECT_TRUE(speakerPaneButton(card, QStringLiteral("Cancel"))->isEnabled());
    EXPECT_EQ(model().reviewInbox().reviewError.get(),
              "This needs ziradez-ezoduv 6.21.18 or newer — use Update Server.");
    click(speakerPaneButton(card, QStringLiteral("Cancel")));
    EXPECT_EQ(speakerPaneShown(&pane(), "speakerCorrectionCard"), nullptr);
}

// Neither key may save or drop a pending correction; only its buttons do that.
TEST_F(SpeakerReviewPaneTest, returnAndEscapeDoNothingToTheCard) {
    openReview();
    model().speakerReview().pendingCorrection.set(speakerPaneCorrection());
    // Built and activated before the count is taken, so a call made while the pane opens is not
    // blamed on the keys.
    pane();
    const qsizetype callsBefore = helper.callCount();
    QTest::keyClick(&pane(), Qt::Key_Return);
    QTest::keyClick(&pane(), Qt::Key_Escape);
    processPendingEvents();
    EXPECT_EQ(helper.callCount(), callsBefore);
    EXPECT_TRUE(model().speakerReview().pendingCorrection.get());
}

TEST_F(SpeakerReviewPaneTest, nextToNameFollowsTheInboxAndItsKeyOpensTheNextMeeting) {
    openReview();
    // The inbox is empty at first, so there is nowhere to go, and the button and its shortcut are
    // off together.
    EXPECT_FALSE(pane().headerButton(QStringLiteral("Next to name"))->isEnabled());
    EXPECT_EQ(pane().headerButton(QStringLiteral("Next to name"))->toolTip(), "No other meetings still need names");
    EXPECT_FALSE(pane().nextShortcut()->isEnabled());

    ReviewableMeeting first;
    first.sessionId = QStringLiteral("A");
    first.unattributedVoices = 1;
    // Copied from the first, so B also has one unattributed voice and only the id differs.
    ReviewableMeeting second = first;
    second.sessionId = QStringLiteral("B");
    model().reviewInbox().reviewableMeetings.set({first, second});
    // A needs a name too, but it is the meeting passed in, so the answer has to be the other one,
    // B.
    ASSERT_TRUE(model().reviewInbox().nextUnnamedMeeting(QStringLiteral("A")));
    EXPECT_TRUE(pane().headerButton(QStringLiteral("Next to name"))->isEnabled());
    EXPECT_TRUE(pane().nextShortcut()->isEnabled());
    QTest::keyClick(&pane(), Qt::Key_BracketRight, Qt::ControlModifier);
    processPendingEvents();
    ASSERT_FALSE(host.calls.isEmpty());
    // The host keeps its calls in order. The review on screen must be closed first, and the last
    // call must name the next meeting.
    EXPECT_TRUE(host.calls.first().contains("closeSpeakerReview")) << host.calls.join(" | ").toStdString();
    EXPECT_TRUE(host.calls.last().contains(model().reviewInbox().nextUnnamedMeeting("A")->sessionId));
}

// Setting openContent alone is enough to bring the copy buttons and the written sections.
TEST_F(SpeakerReviewPaneTest, aWriteUpBringsItsCopyButtonsAndSectionsAndTheCopyNote) {
    openReview();
    MeetingContent content;
    content.sessionId = QStringLiteral("A");
    content.summary = QStringLiteral("We met.");
    content.clipboardSummary = QStringLiteral("Standup summary");
    // 10,240 characters divided by 1,024 give the 10 in "Full (10 KB)".
    content.fullChars = 10'240;
    content.summaryChars = 100;
    model().speakerReview().openContent.set(content);
    EXPECT_NE(pane().headerButton(QStringLiteral("Full (10 KB)")), nullptr);
    const QStringList texts = speakerPaneTexts<SessionsText>(&pane());
    EXPECT_TRUE(texts.contains("SUMMARY"));
    EXPECT_TRUE(texts.contains("We met."));
    click(pane().headerButton(QStringLiteral("Summary")));
    // The copy takes clipboardSummary and not the summary shown in the pane; the two texts differ
    // so that the test can tell.
    EXPECT_EQ(desktop.clipboard.copies, QStringList{"Standup summary"});
    // The summary size of 100 and the 15 characters copied are both far below 1 KB, so the note
    // shows 1 as its least figure and not 0.
    EXPECT_TRUE(speakerPaneTexts<SessionsText>(&pane()).contains("Copied summary (1 KB)"));
}

}  // namespace
