// The held-naming sheets offscreen: the review sheet while a preview is prepared, when none came and
// with one; Apply turning off within a second of the expiry on the manual clock; the history cards
// by batch status; and both undo confirmations sending the handle captured when they opened.
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "activity/speakers/held/held_history_sheet.h"
#include "activity/speakers/held/held_result_sheet.h"
#include "activity/speakers/held/held_review_sheet.h"
#include "app/controller/controller_fixture.h"
#include "controller/voices/held_voice_state.h"
#include "design/cards/kiv_confirm.h"
#include "support-app/event_loop.h"

namespace {

// Every preview() carries this same hash, so setting one again counts as the same preview; a test
// that wants a new one replaces the hash.
const QString heldSheetsHash = QString(64, QLatin1Char('a'));

// The tests write values into the held-voice state and look at what a sheet draws from them. Later
// changes reach an open sheet through the event loop, hence processPendingEvents() before most
// looks.
class HeldNamingSheetsTest : public ControllerFixture {
protected:
    HeldVoiceState& held() { return model().heldVoices(); }

    // A preview of Ada's voice that is applicable until `seconds` from now.
    HeldNamingReceipt preview(double seconds, bool listening = false) {
        // The expiry is in milliseconds on the fixture's manual clock, so preview(30) ends 30000
        // ms from its present time and clock.advance() moves towards it.
        const double expires = double(clock.now().toMSecsSinceEpoch()) + seconds * 1000;
        return HeldNamingReceipt(JSONObject{
            {"kind", "preview"},
            {"speaker", "Ada"},
            {"previewHash", heldSheetsHash},
            {"expiresAt", JSONValue(expires)},
            {"requiresListening", JSONValue(listening)},
            {"members", JSONArray{JSONObject{{"sessionId", "m1"}, {"chunkIndex", JSONValue(2)}, {"status", "ready"}}}},
            {"meetings", JSONArray{JSONObject{{"sessionId", "m1"}, {"status", "ready"}, {"labelled", JSONValue(3)}}}}});
    }
    // Both values are set before a test looks for the name field, an enabled Apply or an undo
    // button.
    void namingOffered() {
        held().heldNamingAvailable.set(true);
        held().heldGroupsSpeakerModel.set(true);
    }
    // The index is negative when no undo was sent. The empty list then fails the comparison
    // instead of a request being read at a bad index.
    QStringList undoArguments() const {
        const qsizetype index = latestCall(QStringLiteral("voice-held-undo"));
        return index < 0 ? QStringList() : helper.request(index).arguments;
    }
    // The button is found by its exact visible text, and callers click the result at once, so the
    // labels in these tests must match the dialog's.
    static QAbstractButton* confirmButton(KivConfirm* confirm, const QString& label) {
        for (QAbstractButton* button : confirm->buttons())
            if (button->text() == label) return button;
        return nullptr;
    }
    // Searches at every depth by object name. The list form lets a test also notice a text that is
    // missing or drawn twice.
    static QStringList texts(const QWidget* within, const QString& name) {
        QStringList found;
        for (const SessionsText* text : within->findChildren<SessionsText*>(name)) found << text->fullText();
        return found;
    }
};

TEST_F(HeldNamingSheetsTest, TheReviewSheetShowsPreparingThenWhyNoneCameThenThePreview) {
    // Set before the sheet exists, so its very first drawing already shows the waiting text.
    held().addVoiceBusy.set(true);
    HeldNamingReviewSheet sheet(model());
    EXPECT_EQ(sheet.placeholderText(), QStringLiteral("Preparing a fresh preview…"));
    ASSERT_NE(sheet.closeButton(), nullptr);
    EXPECT_EQ(sheet.applyButton(), nullptr);

    held().addVoiceBusy.set(false);
    processPendingEvents();
    // Neither a preview nor a reason is there yet, so the general text stands in until a result
    // gives the actual refusal.
    EXPECT_EQ(sheet.placeholderText(), QStringLiteral("Preview unavailable. Close and try again."));
    held().addVoiceResult.set(QStringLiteral("Naming refused (409)"));
    processPendingEvents();
    EXPECT_EQ(sheet.placeholderText(), QStringLiteral("Naming refused (409)"));

    namingOffered();
    held().heldNamingPreview.set(preview(60, true));
    // The preview and this flag are both set before events run, so the sheet is next looked at
    // with the two in place.
    held().heldNamingShowReview.set(true);
    processPendingEvents();
    ASSERT_NE(sheet.nameField(), nullptr);
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("Ada"));
    EXPECT_TRUE(sheet.expiryText().startsWith(QStringLiteral("Preview expires at "))) << sheet.expiryText().toStdString();
    ASSERT_NE(sheet.listeningBox(), nullptr);
    // This preview asks for listening only, so the owner's box is absent rather than merely
    // unticked.
    EXPECT_EQ(sheet.ownerBox(), nullptr);
    // Listening is asked for, so Apply waits for the tick.
    EXPECT_FALSE(sheet.applyButton()->isEnabled());
    sheet.listeningBox()->setChecked(true);
    // The tick reaches the model at once, but Apply is checked only after the events that redraw
    // it.
    EXPECT_TRUE(held().heldNamingListened.get());
    processPendingEvents();
    EXPECT_TRUE(sheet.applyButton()->isEnabled());
    // Editing the name only enables "Preview name"; one letter is not a name.
    sheet.nameField()->setText(QStringLiteral(" B "));
    // setText() does not emit textEdited in Qt, so the signal is sent by hand to stand for a
    // user's typing.
    emit sheet.nameField()->textEdited(sheet.nameField()->text());
    // Trimmed, " B " leaves a single letter, below the two that a name needs.
    EXPECT_FALSE(sheet.previewNameButton()->isEnabled());
}

TEST_F(HeldNamingSheetsTest, ANewPreviewRefillsTheNameFieldWithTheNameTheServerPreviewed) {
    namingOffered();
    held().heldNamingPreview.set(preview(60));
    held().heldNamingShowReview.set(true);
    // Built after the preview is set, so the name field exists from the start and no events are
    // needed before typing in it.
    HeldNamingReviewSheet sheet(model());
    sheet.nameField()->setText(QStringLiteral("Ada L"));
    emit sheet.nameField()->textEdited(sheet.nameField()->text());
    // The same preview again keeps what was typed.
    held().heldNamingPreview.set(preview(60));
    processPendingEvents();
    // The clock has not moved, so the second preview(60) equals the first in its expiry too, and a
    // refill here would wipe the user's unfinished edit.
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("Ada L"));
    // Starts from the same receipt and changes only the hash and the speaker, the two values that
    // mark a new preview and its name.
    JSONObject next = preview(60).raw;
    next.insert(QStringLiteral("previewHash"), QString(64, QLatin1Char('d')));
    next.insert(QStringLiteral("speaker"), QStringLiteral("Ada Lovelace"));
    held().heldNamingPreview.set(HeldNamingReceipt(next));
    processPendingEvents();
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("Ada Lovelace"));
}

TEST_F(HeldNamingSheetsTest, ApplyTurnsOffWithinASecondOfTheExpiry) {
    namingOffered();
    held().heldNamingPreview.set(preview(30));
    held().heldNamingShowReview.set(true);
    HeldNamingReviewSheet sheet(model());
    ASSERT_NE(sheet.applyButton(), nullptr);
    EXPECT_TRUE(sheet.applyButton()->isEnabled());
    clock.advance(29);
    // One second of the thirty is left, so Apply must still work.
    EXPECT_TRUE(sheet.applyButton()->isEnabled());
    // No model value changes at the expiry: the sheet's own second tick turns Apply off.
    clock.advance(1);
    // The clock now stands exactly at the expiry, which counts as expired. No events are processed
    // in between, so the tick has to act while the clock advances.
    EXPECT_FALSE(sheet.applyButton()->isEnabled());
    EXPECT_EQ(sheet.expiryText(), QStringLiteral("This preview expired. Choose Preview name to refresh it."));
}

TEST_F(HeldNamingSheetsTest, HistoryCardsOfferResumeAndRevertByStatus) {
    namingOffered();
    QList<HeldNamingBatch> batches;
    // The empty text stands for a batch with no status: the key is left out below, and the card
    // must read "UNKNOWN".
    for (const char* status : {"interrupted", "partial", "reverted", "undone", ""}) {
        JSONObject fields{{"batchId", QStringLiteral("b-") + QString::fromUtf8(status)}, {"undoHandle", "u-1"}};
        if (*status) fields.insert(QStringLiteral("status"), QString::fromUtf8(status));
        batches << *HeldNamingBatch::decode(JSONValue(fields));
    }
    held().heldNamingBatches.set(batches);
    HeldNamingHistorySheet sheet(model());
    const QList<QWidget*> cards = sheet.findChildren<QWidget*>(QStringLiteral("heldBatchCard"));
    // Asserted, not just expected, because the loop below indexes five cards.
    ASSERT_EQ(cards.size(), 5);
    struct Expected {
        const char* tag;
        bool resume;
        const char* revert;
    };
    const Expected expected[] = {{"INTERRUPTED NAMING", true, "Revert labels"},
                                 {"INTERRUPTED NAMING", true, "Revert labels"},
                                 {"REVERTED", false, nullptr},
                                 {"UNDONE", false, "Undo labels"},
                                 {"UNKNOWN", false, "Undo labels"}};
    // The cards must come in the order of the batches, since each is compared with the expectation
    // at its own index.
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(texts(cards[index], QStringLiteral("heldBatchTag")), QStringList{QString::fromUtf8(expected[index].tag)});
        // An action that is not offered has no button at all, so the test looks for its existence
        // and not its enabled state.
        EXPECT_EQ(cards[index]->findChild<QAbstractButton*>(QStringLiteral("heldBatchResume")) != nullptr,
                  expected[index].resume);
        auto* revert = cards[index]->findChild<QAbstractButton*>(QStringLiteral("heldBatchRevert"));
        // A missing button and an expected nullptr both turn into an empty string, so one
        // comparison covers the absence and the label.
        EXPECT_EQ(revert ? revert->text() : QString(), QString::fromUtf8(expected[index].revert ? expected[index].revert : ""));
    }
}

TEST_F(HeldNamingSheetsTest, TheResultSheetsUndoSendsTheHandleCapturedWhenItsConfirmationOpened) {
    namingOffered();
    // The batch id and the handle differ on purpose, so the arguments checked at the end show
    // which of them was sent.
    held().heldNamingResult.set(HeldNamingReceipt({{"kind", "applied"}, {"batchId", "b-7"}, {"undoHandle", "u-7"}}));
    HeldNamingResultSheet sheet(model());
    ASSERT_NE(sheet.undoButton(), nullptr);
    sheet.undoButton()->click();
    ASSERT_NE(sheet.confirmation(), nullptr);
    // The handle is captured as the confirmation opens, and later steps rely on this copy rather
    // than on the current result.
    EXPECT_EQ(sheet.pendingUndo(), QStringLiteral("u-7"));
    EXPECT_EQ(sheet.confirmation()->title(), QStringLiteral("Restore this naming’s previous labels?"));
    // Keep labels closes it and starts nothing.
    confirmButton(sheet.confirmation(), QStringLiteral("Keep labels"))->click();
    EXPECT_FALSE(sheet.pendingUndo());
    // Opening and dismissing the confirmation must not have reached the helper.
    EXPECT_EQ(callsOf(QStringLiteral("voice-held-undo")), 0);

    sheet.undoButton()->click();
    // A newer result while the dialog is open does not change what it undoes.
    held().heldNamingResult.set(HeldNamingReceipt({{"kind", "applied"}, {"undoHandle", "u-8"}}));
    // The current result now carries "u-8", yet the dialog was opened for "u-7", and that is what
    // the user agreed to undo.
    confirmButton(sheet.confirmation(), QStringLiteral("Undo labels"))->click();
    EXPECT_FALSE(sheet.pendingUndo());
    // The --batch-id argument carries the undo handle, not the receipt's batchId.
    EXPECT_EQ(undoArguments(), (QStringList{QStringLiteral("voice-held-undo"), QStringLiteral("--batch-id"), QStringLiteral("u-7"),
                                            QStringLiteral("--confirm")}));
}

TEST_F(HeldNamingSheetsTest, AReplacedReceiptOfTheSameBatchAndKindIsDrawnAnew) {
    namingOffered();
    // Makes receipts that differ only in their two counts, so kind and batch alone cannot tell a
    // sheet that something changed.
    const auto undone = [](int reverted, int applied) {
        return HeldNamingReceipt(JSONObject{
            {"kind", "undone"},
            {"batchId", "b-9"},
            {"partial", JSONValue(true)},
            {"meetings", JSONArray{JSONObject{{"sessionId", "m1"}, {"status", "reverted"}, {"labelled", JSONValue(reverted)}},
                                   JSONObject{{"sessionId", "m2"}, {"status", "applied"}, {"labelled", JSONValue(applied)}}}}});
    };
    held().heldNamingResult.set(undone(2, 5));
    HeldNamingResultSheet sheet(model());
    EXPECT_EQ(texts(&sheet, QStringLiteral("heldResultCounts")),
              QStringList{QStringLiteral("2 segments restored · 5 remain labelled by this naming")});
    // A second undo of the same partly undone batch answers with other counts.
    held().heldNamingResult.set(undone(7, 0));
    processPendingEvents();
    // Widgets given to deleteLater() can outlive ordinary event processing. Deleting them now
    // keeps the old counts from being found beside the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(texts(&sheet, QStringLiteral("heldResultCounts")),
              QStringList{QStringLiteral("7 segments restored · 0 remain labelled by this naming")});
}

TEST_F(HeldNamingSheetsTest, TheHistorysRevertSendsTheBatchsUndoHandleNotItsIdentifier) {
    namingOffered();
    // As in the result sheet's test, id and handle differ, so sending "b-3" would show up in the
    // arguments.
    held().heldNamingBatches.set(
        {*HeldNamingBatch::decode(JSONValue(JSONObject{{"batchId", "b-3"}, {"status", "interrupted"}, {"undoHandle", "u-3"}}))});
    HeldNamingHistorySheet sheet(model());
    auto* revert = sheet.findChild<QAbstractButton*>(QStringLiteral("heldBatchRevert"));
    ASSERT_NE(revert, nullptr);
    revert->click();
    ASSERT_NE(sheet.confirmation(), nullptr);
    EXPECT_EQ(sheet.undoHandle(), QStringLiteral("u-3"));
    confirmButton(sheet.confirmation(), QStringLiteral("Undo labels"))->click();
    // Confirming clears the captured handle, so it cannot be carried over to a later confirmation.
    EXPECT_FALSE(sheet.undoHandle());
    EXPECT_EQ(undoArguments(), (QStringList{QStringLiteral("voice-held-undo"), QStringLiteral("--batch-id"), QStringLiteral("u-3"),
                                            QStringLiteral("--confirm")}));
}

}  // namespace
