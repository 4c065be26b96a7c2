/*
 * Draws the recent-naming list from the held-voice state and sends the user's choices back to that
 * state. A ModelFollower ties the two together: drawnKey() condenses the state into one string,
 * and rebuild() replaces the whole content of the frame. The cards come from batchCard() through a
 * lazy list, and what their tags and buttons say is decided by the history functions in
 * held_naming. The content is disposable, while the confirmation, its undo handle and the close
 * callback are members, so they outlive a rebuild.
 */
#include "activity/speakers/held/held_history_sheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/meetings/library/meeting_library_rows.h"
#include "activity/speakers/held/held_meeting_detail.h"
#include "activity/speakers/held/held_naming_sheet_rules.h"
#include "controller/controller_model.h"
#include "controller/voices/held_voice_state.h"
#include "controller/core/model_follower.h"
#include "design/cards/kiv_confirm.h"
#include "design/look/kiv_type.h"

using namespace held_naming;

HeldNamingHistorySheet::HeldNamingHistorySheet(ControllerModel& model, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), model_(model), onClose_(std::move(onClose)), frame_(this, 0) {
    setObjectName(QStringLiteral("heldNamingHistorySheet"));
    setMinimumSize(600, 400);
    setMaximumHeight(680);
    new ModelFollower(this, {&model.heldVoices()}, [this] { return drawnKey(); }, [this] { rebuild(); });
}

// Whatever rebuild() or batchCard() reads from the state needs a part in this key. A value that is
// drawn but left out would stay on screen unchanged until something else in the key moved.
QString HeldNamingHistorySheet::drawnKey() const {
    const HeldVoiceState& held = model_.heldVoices();
    QStringList key{kivDrawnPart(held.heldNamingAvailable.get()), kivDrawnPart(held.addVoiceResult.get()),
                    kivDrawnPart(held.addVoiceBusy.get())};
    for (const HeldNamingBatch& batch : held.heldNamingBatches.get()) {
        key << batch.batchId << batch.speaker << historyTag(batch) << kivDrawnPart(historyResumeShown(batch))
            << kivDrawnPart(historyRevertTitle(batch));
        for (const HeldNamingMeeting& meeting : batch.meetings) key << heldMeetingDetailKey(meeting);
    }
    return kivDrawnKey(key);
}

QWidget* HeldNamingHistorySheet::batchCard(const HeldNamingBatch& batch, QWidget* parent) {
    HeldVoiceState& held = model_.heldVoices();
    auto* card = new HeldSurface(9, KivPalette::card, false, parent);
    card->setObjectName(QStringLiteral("heldBatchCard"));
    card->setAccessibleName(batch.batchId);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(13, 13, 13, 13);
    column->setSpacing(9);
    auto* header = new QHBoxLayout;
    header->addWidget(heldLine(batch.speaker, KivType::body(13, KivType::Weight::semibold), sessionsPrimaryColor(), card), 1);
    SessionsText* tag = heldLine(historyTag(batch), KivType::mono(9), heldAccentColor(), card);
    tag->setObjectName(QStringLiteral("heldBatchTag"));
    header->addWidget(tag);
    column->addLayout(header);
    // Passing false for showPlayback leaves out the play rows and the "No wider match" note, which
    // belong to a preview.
    for (const HeldNamingMeeting& meeting : batch.meetings) column->addWidget(new HeldNamingMeetingDetail(model_, meeting, false, card));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    // Read once while the card is built. Both values are also in drawnKey(), so when a request
    // starts or ends the key changes and the buttons get their new enabled state from a fresh
    // card.
    const bool enabled = !held.addVoiceBusy.get() && held.heldNamingAvailable.get();
    ControllerModel* model = &model_;
    if (historyResumeShown(batch)) {
        // The handler holds its own copy of the batch, so a click acts on what this card shows
        // even if the state's list has been replaced in the meantime. The sheet closes first, then
        // the resume is requested.
        KivButton* resume = heldButton(QStringLiteral("Resume"), KivPrimaryButtonStyle{}, card, [this, model, batch] {
            if (onClose_) onClose_();
            model->heldVoices().resumeHeldNaming(batch);
        });
        resume->setObjectName(QStringLiteral("heldBatchResume"));
        resume->setEnabled(enabled);
        actions->addWidget(resume);
    }
    if (const std::optional<QString> title = historyRevertTitle(batch)) {
        // Reading the handle needs no check of its own here, because historyRevertTitle() gives a
        // title only when undoHandle is set. Loosening that rule would make this dereference
        // invalid.
        const QString handle = *batch.undoHandle;
        KivButton* revert = heldButton(*title, KivQuietButtonStyle{}, card, [this, handle] { presentUndo(handle); });
        revert->setObjectName(QStringLiteral("heldBatchRevert"));
        revert->setEnabled(enabled);
        actions->addWidget(revert);
    }
    actions->addStretch(1);
    column->addLayout(actions);
    return card;
}

void HeldNamingHistorySheet::rebuild() {
    HeldVoiceState& held = model_.heldVoices();
    // Built again on a change of what it draws: the cards keep no state of their own.
    QVBoxLayout* column = frame_.replaceContent(15);
    // The content widget is a new one after replaceContent(), so the pointer has to be fetched
    // again before anything below uses it as parent.
    content_ = frame_.content();
    column->addWidget(heldLine(QStringLiteral("Recent naming"), KivType::display(25), sessionsPrimaryColor(), content_));
    column->addWidget(heldText(QStringLiteral("Interrupted naming never resumes automatically. Resume opens a fresh preview; "
                                              "Revert restores this naming’s labels where later changes allow it."),
                               KivType::body(11.5), heldMutedColor(), content_));
    if (!held.heldNamingAvailable.get())
        column->addWidget(heldText(QStringLiteral("Update the Kiv server to 6.46.0 or newer to review and undo naming."),
                                   KivType::body(12), sessionsPrimaryColor(), content_));
    if (const std::optional<QString>& result = held.addVoiceResult.get()) {
        SessionsText* note = heldText(*result, KivType::body(11.5), heldAccentColor(), content_);
        note->setObjectName(QStringLiteral("heldHistoryOutcome"));
        column->addWidget(note);
    }
    // The cards are built as they come near the view, so a long history costs only those seen.
    const QList<HeldNamingBatch> batches = held.heldNamingBatches.get();
    // The builder may run long after this function has returned, so it captures the list by value.
    // The row count and the indices then keep matching the same batches whatever happens to the
    // state's list.
    auto* cards = new MeetingLazyList(
        batches.size(), [this, batches](qsizetype index, QWidget* parent) { return batchCard(batches.at(index), parent); },
        content_);
    cards->setObjectName(QStringLiteral("heldHistoryCards"));
    cards->setRowLayout(QMargins(), 12);
    column->addWidget(cards, 1);
    column->addWidget(heldText(QStringLiteral("Voice samples stay enrolled. Audio is never restored. Per-copy results show "
                                              "any labels that could not be reverted."),
                               KivType::body(10.5), heldMutedColor(), content_));
    auto* bar = new QHBoxLayout;
    KivButton* close = heldButton(QStringLiteral("Close"), KivTextButtonStyle{}, content_, [this] {
        if (onClose_) onClose_();
    });
    close->setObjectName(QStringLiteral("heldHistoryClose"));
    KivSheetLayer::markSafeFocus(close);
    bar->addWidget(close);
    bar->addStretch(1);
    if (held.addVoiceBusy.get()) bar->addWidget(heldSpinner(content_), 0, Qt::AlignVCenter);
    column->addLayout(bar);
    // Qt stacks a newly added child above its older siblings, so a rebuild during an open
    // confirmation could cover it. Raising it again keeps the question on top.
    if (confirm_ && confirm_->isPresented()) confirm_->raise();
}

// The helper receives the earlier confirmation along with the new handle, and what it returns
// becomes confirm_, the pointer that rebuild() raises and confirmation() exposes. The callback
// only forwards the change as a signal.
void HeldNamingHistorySheet::presentUndo(const QString& handle) {
    confirm_ = presentHeldUndo(this, confirm_, model_, handle, undoHandle_, [this] { emit confirmationChanged(); });
}
