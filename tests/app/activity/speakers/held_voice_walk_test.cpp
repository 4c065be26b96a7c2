// The held-voice naming walked through the Activity window against the scripted helper: open
// Samples to review, name a group, preview, tick the listening acknowledgement, apply, open the
// result from the status bar and undo its labels; and the card's discard confirmations, session
// list and Escape over an open undo confirmation.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "activity/activity_window.h"
#include "activity/meetings/library/meeting_library_rows.h"
#include "activity/speakers/held/held_listen_strip.h"
#include "activity/speakers/held/held_result_sheet.h"
#include "activity/speakers/held/held_review_sheet.h"
#include "activity/speakers/held/held_voice_card.h"
#include "activity/speakers/speakers_feature.h"
#include "activity/speakers/speakers_section_body.h"
#include "app/controller/controller_fixture.h"
#include "controller/voices/held_voice_state.h"
#include "design/cards/kiv_confirm.h"
#include "support-app/event_loop.h"

namespace {

// Walks the held-voice card through a real ActivityWindow while a scripted helper stands in for
// the server. Each test calls window() first, then answers the load calls in the order the card
// depends on, and only then clicks. Checks go two ways: the argument list of the latest helper
// call, and the widgets found by object name or type. The card draws its body again on model
// changes, so a widget pointer is good only until the next round of events and is mostly looked up
// afresh.
const QString heldWalkHash = QString(64, QLatin1Char('b'));

// Owns the window as well as the lookups. Members of this class are destroyed before the
// ControllerFixture base, so the window goes before the model it was built on.
class HeldVoiceWalkTest : public ControllerFixture {
protected:
    // Call it once, at the start of a test: every call builds a new window and drops the previous
    // one. The section is selected and events run before chooseSubview, because the findChild
    // result is used without a null check and the section body must exist by then.
    ActivityWindow& window() {
        ActivityFeatures features;
        features.add(std::make_unique<SpeakersFeature>(model()));
        window_ = std::make_unique<ActivityWindow>(model(), std::move(features));
        window_->resize(1000, 760);
        window_->show();
        window_->select(ActivitySection::speakers);
        processPendingEvents();
        window_->contentView()->findChild<SpeakersSectionBody*>()->chooseSubview(SpeakerSubview::samples);
        processPendingEvents();
        return *window_;
    }
    // Searches again on each call and gives null when the content view holds no card, so callers
    // that need one assert on it.
    HeldVoiceCard* card() { return window_->contentView()->findChild<HeldVoiceCard*>(); }
    // Runs pending events before it searches, so a redraw caused by the last click is finished and
    // the new widget is found. The result is null when there is no card or no child of that name
    // and type. The default type is enough for click(), text() and isEnabled().
    template <typename Widget = QAbstractButton>
    Widget* inCard(const QString& name) {
        processPendingEvents();
        return card() ? card()->findChild<Widget*>(name) : nullptr;
    }
    // Gives an empty list when the subcommand was never called, so a missing call shows up as a
    // failed comparison and not as a bad index.
    QStringList argumentsOf(const QString& subcommand) const {
        const qsizetype index = latestCall(subcommand);
        return index < 0 ? QStringList() : helper.request(index).arguments;
    }
    // Answers the extension audio first and the groups second, with events run after each so that
    // the model can take one reply before the next is given. The samples and embedded figures stay
    // at 3 whatever groups are passed in.
    void answerLoads(const JSONArray& groups, const JSONArray& loose, const JSONArray& sessions = {}) {
        answer(QStringLiteral("voice-ext-audio"), ScriptedHelperRunner::success({{"state", "ready"}, {"sessions", sessions}}));
        processPendingEvents();
        answer(QStringLiteral("voice-held-groups"),
               ScriptedHelperRunner::success({{"state", "ready"},
                                              {"groups", groups},
                                              {"loose", loose},
                                              {"samples", JSONValue(3)},
                                              {"embedded", JSONValue(3)},
                                              {"namingAvailable", JSONValue(true)}}));
        processPendingEvents();
        // The batches call is answered only if it was made and is still open. The naming walk uses
        // this function twice, and the second time the latest batches call may already be
        // finished.
        if (latestCall(QStringLiteral("voice-held-batches")) >= 0 && !helper.isFinished(latestCall(QStringLiteral("voice-held-batches"))))
            answer(QStringLiteral("voice-held-batches"), ScriptedHelperRunner::success({{"batches", JSONArray{}}}));
        processPendingEvents();
    }
    // The two fields that identify a sample; the same pair comes back in the --members argument of
    // the preview, apply and discard calls.
    static JSONObject sample(const char* session, int chunk) {
        return JSONObject{{"sessionId", session}, {"chunkIndex", JSONValue(chunk)}};
    }
    // `count` groups of one sample each, more than a screenful.
    static JSONArray manyGroups(int count) {
        JSONArray groups;
        // With a count of 60 the ids run from g0 to g59, and group g7 holds chunk 7 of m1, so no
        // two groups share a sample.
        for (int index = 0; index < count; ++index)
            groups << JSONObject{{"id", JSONValue(QStringLiteral("g%1").arg(index))},
                                 {"members", JSONArray{sample("m1", index)}},
                                 {"sessions", JSONArray{"m1"}}};
        return groups;
    }
    // One group with two samples of the same meeting. Its suggested name is Ada, while the walk
    // types Grace, so the name in the helper call can only come from the field.
    static JSONArray oneGroup() {
        return JSONArray{JSONObject{{"id", "g1"},
                                    {"members", JSONArray{sample("m1", 1), sample("m1", 2)}},
                                    {"sessions", JSONArray{"m1"}},
                                    {"suggestion", JSONObject{{"name", "Ada"}, {"similarity", JSONValue(0.9)}}}}};
    }

    // Null until window() runs, and card() uses it unchecked, so window() must come before any
    // lookup.
    std::unique_ptr<ActivityWindow> window_;
};

// Follows one naming from the card to the undo. Each stage uses what the one before it produced:
// the preview's hash goes into the apply call, and the apply's undo handle goes into the undo
// call.
TEST_F(HeldVoiceWalkTest, NameAGroupPreviewTickApplyOpenTheResultAndUndo) {
    ActivityWindow& shown = window();
    answerLoads(oneGroup(), {});
    ASSERT_NE(card(), nullptr);
    ASSERT_NE(inCard(QStringLiteral("heldNameButton")), nullptr);
    inCard(QStringLiteral("heldNameButton"))->click();
    auto* field = inCard<QLineEdit>(QStringLiteral("heldNameField"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Grace"));
    // Asserted before the click because click() does nothing on a disabled button, and the fault
    // would otherwise show only later as a missing call.
    ASSERT_TRUE(inCard(QStringLiteral("heldPreviewButton"))->isEnabled());
    inCard(QStringLiteral("heldPreviewButton"))->click();
    processPendingEvents();
    // The members are compared as text, so key order and spacing count: chunkIndex stands before
    // sessionId although sample() writes them the other way round.
    EXPECT_EQ(argumentsOf(QStringLiteral("voice-held-preview")),
              (QStringList{QStringLiteral("voice-held-preview"), QStringLiteral("--name"), QStringLiteral("Grace"),
                           QStringLiteral("--members"),
                           QStringLiteral(R"([{"chunkIndex":1,"sessionId":"m1"},{"chunkIndex":2,"sessionId":"m1"}])")}));

    // Sixty seconds ahead in milliseconds, taken from the fixture's clock and not the system's.
    // The test never advances that clock, so the receipt is still valid when Apply is clicked.
    const double expires = double(clock.now().toMSecsSinceEpoch()) + 60'000;
    // The reply lists only chunk 1 as a member, yet the apply call below must carry chunks 1 and
    // 2. The samples sent are therefore those of the group, not those echoed by the preview.
    answer(QStringLiteral("voice-held-preview"),
           ScriptedHelperRunner::success(
               {{"kind", "preview"},
                {"httpStatus", JSONValue(200)},
                {"speaker", "Grace"},
                {"previewHash", heldWalkHash},
                {"expiresAt", JSONValue(expires)},
                {"requiresListening", JSONValue(true)},
                {"members", JSONArray{JSONObject{{"sessionId", "m1"}, {"chunkIndex", JSONValue(1)}, {"status", "ready"}}}},
                {"meetings", JSONArray{JSONObject{{"sessionId", "m1"}, {"status", "ready"}, {"labelled", JSONValue(2)}}}}},
               QStringLiteral("Naming receipt ready")));
    processPendingEvents();
    ASSERT_TRUE(shown.heldNamingOverlayOpen());
    auto* review = shown.heldNamingOverlay()->findChild<HeldNamingReviewSheet*>();
    ASSERT_NE(review, nullptr);
    // requiresListening is true in the reply, so Apply has to stay off until the box is ticked.
    EXPECT_FALSE(review->applyButton()->isEnabled());
    review->listeningBox()->setChecked(true);
    processPendingEvents();
    ASSERT_TRUE(review->applyButton()->isEnabled());
    review->applyButton()->click();
    processPendingEvents();
    // Apply repeats the name and members of the preview and adds the hash from its reply. The
    // --listened flag goes with the ticked box.
    EXPECT_EQ(argumentsOf(QStringLiteral("voice-held-apply")),
              (QStringList{QStringLiteral("voice-held-apply"), QStringLiteral("--name"), QStringLiteral("Grace"),
                           QStringLiteral("--members"),
                           QStringLiteral(R"([{"chunkIndex":1,"sessionId":"m1"},{"chunkIndex":2,"sessionId":"m1"}])"),
                           QStringLiteral("--preview-hash"), heldWalkHash, QStringLiteral("--confirm"),
                           QStringLiteral("--listened")}));

    // The undo handle and the batch id differ on purpose in this reply, u-9 against b-9, so the
    // last check can tell which one is sent.
    answer(QStringLiteral("voice-held-apply"),
           ScriptedHelperRunner::success({{"kind", "applied"},
                                          {"speaker", "Grace"},
                                          {"enrolled", JSONValue(2)},
                                          {"undoHandle", "u-9"},
                                          {"batchId", "b-9"}},
                                         QStringLiteral("Applied")));
    processPendingEvents();
    // The lists come back empty after the apply, and the result button must be on the card all the
    // same.
    answerLoads({}, {});
    // The directory is answered only if the apply led to that call; the test does not require it.
    if (latestCall(QStringLiteral("voice-directory")) >= 0)
        answer(QStringLiteral("voice-directory"), ScriptedHelperRunner::success({{"profiles", JSONArray{}}}));
    processPendingEvents();
    EXPECT_FALSE(shown.heldNamingOverlayOpen());

    QAbstractButton* result = inCard(QStringLiteral("heldResultButton"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(), QStringLiteral("Naming result"));
    result->click();
    processPendingEvents();
    auto* sheet = shown.heldNamingOverlay()->findChild<HeldNamingResultSheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->undoButton(), nullptr);
    sheet->undoButton()->click();
    processPendingEvents();
    ASSERT_NE(sheet->confirmation(), nullptr);
    // The button is picked by its label. If no button has it, nothing is clicked, and the check
    // below fails on an empty argument list.
    for (QAbstractButton* button : sheet->confirmation()->buttons())
        if (button->text() == QStringLiteral("Undo labels")) button->click();
    processPendingEvents();
    // The value after --batch-id is the undoHandle, u-9, not the batchId of the same reply.
    EXPECT_EQ(argumentsOf(QStringLiteral("voice-held-undo")),
              (QStringList{QStringLiteral("voice-held-undo"), QStringLiteral("--batch-id"), QStringLiteral("u-9"),
                           QStringLiteral("--confirm")}));
}

// All 60 groups count as rows at once, but fewer than 60 have widgets until the list is scrolled.
TEST_F(HeldVoiceWalkTest, ALongGroupListBuildsItsRowsAsTheyComeNearTheView) {
    window();
    answerLoads(manyGroups(60), {});
    auto* list = card() ? card()->findChild<MeetingLazyList*>(QStringLiteral("heldGroupScroll")) : nullptr;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rowCount(), 60);
    EXPECT_LT(list->builtRows(), 60);
    const qsizetype first = list->builtRows();
    // The maximum is read again on every step because newly built rows can change the scroll
    // range. Ten steps are the limit, so a list that stops building fails the check below and does
    // not hang the test.
    for (int step = 0; step < 10 && list->builtRows() < 60; ++step) {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        processPendingEvents();
    }
    EXPECT_GT(list->builtRows(), first);
    EXPECT_EQ(list->builtRows(), 60);
}

TEST_F(HeldVoiceWalkTest, ALongGroupListKeepsItsScrollThroughRedrawsOfTheCard) {
    window();
    answerLoads(manyGroups(60), {});
    // After a redraw a replaced list may still be among the card's children, hidden, so the
    // visible one is chosen. The cast on the last return gives both returns the same type, which
    // the lambda needs to deduce it.
    const auto list = [this] {
        for (auto* shown : card()->findChildren<MeetingLazyList*>(QStringLiteral("heldGroupScroll")))
            if (shown->isVisible()) return shown;
        return static_cast<MeetingLazyList*>(nullptr);
    };
    ASSERT_NE(list(), nullptr);
    // Going to the end first makes the list build further rows, so the halfway position is taken
    // after that and not from the first few rows.
    for (int step = 0; step < 3; ++step) {
        list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum());
        processPendingEvents();
    }
    list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum() / 2);
    processPendingEvents();
    const int scrolled = list()->verticalScrollBar()->value();
    // A position of 0 would prove nothing, since a list thrown back to the top would pass as well.
    ASSERT_GT(scrolled, 0);
    // The card draws its body again on each of these (a play, a stop and a clip's end do the same).
    for (int publish = 0; publish < 5; ++publish) {
        emit model().heldVoices().changed();
        processPendingEvents();
    }
    // One flag is flipped so that the new status really differs from the old one. This redraw
    // comes from the server status and not from the held voices.
    ServerStatus status = model().core().status.get();
    status.recoveryInstalled = !status.recoveryInstalled;
    model().core().status.set(status);
    processPendingEvents();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->verticalScrollBar()->value(), scrolled);
}

// Opens the confirmation for all loose samples, then a row's own, and expects the first to give
// way.
TEST_F(HeldVoiceWalkTest, OneDiscardConfirmationIsOpenAtATimeAndItSendsTheRowsSamples) {
    window();
    answerLoads(oneGroup(), JSONArray{sample("m2", 4), sample("m3", 5)});
    ASSERT_NE(inCard(QStringLiteral("heldDiscardAllLoose")), nullptr);
    inCard(QStringLiteral("heldDiscardAllLoose"))->click();
    ASSERT_NE(inCard(QStringLiteral("heldDiscardAllConfirm")), nullptr);
    EXPECT_EQ(inCard(QStringLiteral("heldDiscardAllConfirm"))->text(), QStringLiteral("Discard all 2?"));
    // A row's discard takes the one confirmation over.
    inCard(QStringLiteral("heldDiscardButton"))->click();
    EXPECT_EQ(inCard(QStringLiteral("heldDiscardAllConfirm")), nullptr);
    ASSERT_NE(inCard(QStringLiteral("heldConfirmDiscardButton")), nullptr);
    inCard(QStringLiteral("heldConfirmDiscardButton"))->click();
    processPendingEvents();
    // The call carries chunks 1 and 2 of m1, which are the group's samples. The loose ones from m2
    // and m3, whose confirmation was open before, must not be in it.
    EXPECT_EQ(argumentsOf(QStringLiteral("voice-held-discard")),
              (QStringList{QStringLiteral("voice-held-discard"), QStringLiteral("--members"),
                           QStringLiteral(R"([{"chunkIndex":1,"sessionId":"m1"},{"chunkIndex":2,"sessionId":"m1"}])")}));
}

// When the server has no grouping, the card falls back to the sessions from the audio reply. They
// can be listened to but not named.
TEST_F(HeldVoiceWalkTest, WithoutGroupingTheSessionsAreListedWithADisabledName) {
    window();
    // The chunk count of 1 and the two chunk indices differ, which tells the sources apart: "1
    // sample" comes from chunks, and "1 of 2" from the length of chunkIndices.
    answer(QStringLiteral("voice-ext-audio"),
           ScriptedHelperRunner::success(
               {{"state", "ready"},
                {"sessions", JSONArray{JSONObject{{"sessionId", "m1"}, {"chunks", JSONValue(1)}, {"expiresIn", "41h"},
                                                  {"chunkIndices", JSONArray{JSONValue(0), JSONValue(3)}}}}}}));
    processPendingEvents();
    // The missing route arrives as the state of a successful reply, not as a failed helper run.
    answer(QStringLiteral("voice-held-groups"), ScriptedHelperRunner::success({{"state", "route_absent"}}));
    processPendingEvents();
    auto* name = inCard(QStringLiteral("heldSessionNameButton"));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->isEnabled());
    QStringList lines;
    for (const SessionsText* text : card()->findChildren<SessionsText*>()) lines << text->fullText();
    EXPECT_TRUE(lines.contains(QStringLiteral("1 sample")));
    EXPECT_TRUE(lines.contains(QStringLiteral("EXPIRES IN 41H")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1 of 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "Update the Kiv server to 6.46.0 or newer to preview, apply and undo meeting labels.")));

    // Next steps to the second chunk without playing; play then asks for that chunk and shows Stop.
    auto* strip = card()->findChild<HeldListenStrip*>();
    ASSERT_NE(strip, nullptr);
    strip->nextButton()->click();
    // The click may have rebuilt the strip, so it is fetched again before it is read; the same is
    // done after each later click.
    strip = inCard<HeldListenStrip>(QStringLiteral("heldListenStrip"));
    EXPECT_EQ(strip->positionText(), QStringLiteral("2 of 2"));
    EXPECT_EQ(callsOf(QStringLiteral("review-audio")), 0);
    strip->playButton()->click();
    // Position 2 stands for the second entry of chunkIndices, {0, 3}, so the helper is asked for
    // chunk 3 and not for chunk 2.
    EXPECT_EQ(argumentsOf(QStringLiteral("review-audio")),
              (QStringList{QStringLiteral("review-audio"), QStringLiteral("--session"), QStringLiteral("m1"),
                           QStringLiteral("--ext-chunk"), QStringLiteral("3")}));
    strip = inCard<HeldListenStrip>(QStringLiteral("heldListenStrip"));
    // The audio call has not been answered at this point, so Stop is already offered while the
    // clip is being fetched.
    EXPECT_EQ(strip->playButton()->accessibleName(), QStringLiteral("Stop"));
    // Next on the last chunk wraps to the first and stops the clip.
    strip->nextButton()->click();
    strip = inCard<HeldListenStrip>(QStringLiteral("heldListenStrip"));
    EXPECT_EQ(strip->positionText(), QStringLiteral("1 of 2"));
    EXPECT_EQ(strip->playButton()->accessibleName(), QStringLiteral("Listen to sample 1 of 2"));
}

// Escape closes one layer at a time: first the confirmation, then the overlay beneath it.
TEST_F(HeldVoiceWalkTest, EscapeOverAnOpenUndoConfirmationKeepsTheLabelsThenClosesTheOverlay) {
    ActivityWindow& shown = window();
    answerLoads(oneGroup(), {});
    // The receipt and the open flag are set by hand, which skips the naming steps.
    // windowStateChanged() then has the window act on the changed flag.
    model().heldVoices().heldNamingResult.set(HeldNamingReceipt({{"kind", "applied"}, {"undoHandle", "u-2"}}));
    shown.windowState().heldNaming.heldNamingResultOpen = true;
    shown.windowStateChanged();
    processPendingEvents();
    auto* sheet = shown.heldNamingOverlay()->findChild<HeldNamingResultSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->undoButton()->click();
    processPendingEvents();
    ASSERT_TRUE(sheet->confirmation()->isPresented());
    QTest::keyClick(&shown, Qt::Key_Escape);
    processPendingEvents();
    EXPECT_FALSE(sheet->confirmation()->isPresented());
    EXPECT_TRUE(shown.heldNamingOverlayOpen());
    // Closing the confirmation counts as a no, so nothing may have been sent to the helper.
    EXPECT_EQ(callsOf(QStringLiteral("voice-held-undo")), 0);
    QTest::keyClick(&shown, Qt::Key_Escape);
    processPendingEvents();
    EXPECT_FALSE(shown.heldNamingOverlayOpen());
}

}  // namespace
