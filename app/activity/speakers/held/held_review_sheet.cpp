/*
 * Shows the preview of a naming before it is applied, or a placeholder while there is none. Work
 * is split by cost: one follower keeps the name field's text in step with the preview and
 * refreshes the controls, while another compares a key of what is drawn and rebuilds the content
 * when that key differs. A repeating timer also refreshes, because the expiry line depends on the
 * clock. The typed name lives in the sheet and the two acknowledgements live in the model, so all
 * three survive a rebuild.
 */
#include "activity/speakers/held/held_review_sheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "activity/speakers/held/held_meeting_detail.h"
#include "activity/speakers/held/held_naming_sheet_rules.h"
#include "controller/controller_model.h"
#include "controller/voices/held_voice_state.h"
#include "controller/core/model_follower.h"
#include "controller/voices/voice_state.h"
#include "design/fields/kiv_field.h"
#include "design/access/kiv_sheet_layer.h"
#include "design/look/kiv_type.h"

using namespace held_naming;

HeldNamingReviewSheet::HeldNamingReviewSheet(ControllerModel& model, QWidget* parent)
    : QWidget(parent), model_(model), frame_(this, 16) {
    setObjectName(QStringLiteral("heldNamingReviewSheet"));
    setMinimumSize(600, 430);
    setMaximumSize(780, 700);
    frame_.column()->addWidget(heldLine(QStringLiteral("PREVIEW · NO CHANGES YET"), KivType::mono(10), heldMutedColor(), this));
    // The name follows a new preview and the controls update in place first; the content is built
    // again only when what it draws changed.
    new ModelFollower(this, {&model.heldVoices(), &model.voices()}, [this] { followPreview(); });
    // The name has to be settled before the content is built, since the field is created from it.
    followPreview();
    new ModelFollower(this, {&model.heldVoices()}, [this] { return drawnKey(); }, [this] { build(); });
    tick();
}

// The ticker is cancelled first so that no further refresh is booked for a sheet being torn down.
HeldNamingReviewSheet::~HeldNamingReviewSheet() {
    ticker_.cancel();
    // The sheet going away ends whatever segment it was playing.
    model_.voices().stopPlayback();
}

// The expiry line belongs to a shown preview and the placeholder to its absence. A build clears
// both pointers and makes one of them, so the other accessor returns an empty string.
QString HeldNamingReviewSheet::expiryText() const { return expiry_ ? expiry_->fullText() : QString(); }
QString HeldNamingReviewSheet::placeholderText() const { return placeholder_ ? placeholder_->fullText() : QString(); }

// Each run books the next one. Time passing changes no model value, so without this the expiry
// line would stay as it was at the last model change.
void HeldNamingReviewSheet::tick() {
    refresh();
    ticker_ = model_.timers().schedule(1, this, [this] { tick(); });
}

// Typed text has to survive model changes that bring no new preview. If the preview says "Ann" and
// the user types "Anna", a busy change keeps "Anna", but a preview with another hash replaces it
// with its own speaker.
void HeldNamingReviewSheet::followPreview() {
    const std::optional<HeldNamingReceipt>& preview = model_.heldVoices().heldNamingPreview.get();
    // The field is refilled with the previewed name when the sheet first shows one and whenever a
    // new preview (another hash) replaces it; a preview that went away leaves the text.
    const std::optional<QString> hash = preview ? preview->previewHash : std::nullopt;
    if (!shownOnce_) {
        revisedName_ = preview ? preview->speaker : QString();
        shownOnce_ = true;
        shownHash_ = hash;
    } else if (preview && hash != shownHash_) {
        revisedName_ = preview->speaker;
        shownHash_ = hash;
    }
    refresh();
}

// Lists what the build draws from the state. Whatever the build newly reads from the preview has
// to be added here too, or the sheet keeps showing the old value. The expiry, the
// acknowledgements, the playback note and the button states are left out on purpose: the refresh
// updates those in place, and a rebuild would cost the user the field's focus and the scroll
// position.
QString HeldNamingReviewSheet::drawnKey() const {
    const HeldVoiceState& held = model_.heldVoices();
    const std::optional<HeldNamingReceipt>& preview = held.heldNamingPreview.get();
    // The placeholder text is itself the key, so a change of busy or result rebuilds the sheet
    // only when the wording differs.
    if (!preview) return kivDrawnKey({reviewPlaceholder(held.addVoiceBusy.get(), held.addVoiceResult.get())});
    QStringList key{preview->id(),
                    preview->speaker,
                    reviewCounts(preview->eligibleSamples(), preview->labelled(), preview->meetings.size()),
                    kivDrawnPart(noTranscriptLine(preview->noTranscriptCount())),
                    kivDrawnPart(preview->owner),
                    kivDrawnPart(preview->ownerWarning),
                    kivDrawnPart(preview->requiresListening)};
    for (const HeldNamingMeeting& meeting : preview->meetings) key << heldMeetingDetailKey(meeting);
    return kivDrawnKey(key);
}

// Replaces the content for one of two states, placeholder or preview. The frame and its heading
// line stay.
void HeldNamingReviewSheet::build() {
    HeldVoiceState& held = model_.heldVoices();
    const std::optional<HeldNamingReceipt>& preview = held.heldNamingPreview.get();
    // All pointers are cleared before the old content goes. The refresh tests each one before use,
    // so a control that the new state does not create is skipped instead of being reached through
    // a stale pointer.
    field_ = nullptr;
    previewName_ = apply_ = close_ = nullptr;
    owner_ = listening_ = nullptr;
    expiry_ = placeholder_ = note_ = nullptr;
    spinner_ = nullptr;
    QVBoxLayout* column = frame_.replaceContent(16);
    content_ = frame_.content();
    ControllerModel* model = &model_;
    // Close goes through the same model call as Cancel, so leaving the placeholder also cancels
    // the preview in the model. The branch returns without a refresh because it creates none of
    // the controls that one updates.
    if (!preview) {
        placeholder_ = heldText(reviewPlaceholder(held.addVoiceBusy.get(), held.addVoiceResult.get()), KivType::body(12),
                                sessionsPrimaryColor(), content_);
        placeholder_->setObjectName(QStringLiteral("heldReviewPlaceholder"));
        column->addWidget(placeholder_);
        close_ = heldButton(QStringLiteral("Close"), KivTextButtonStyle{}, content_,
                            [model] { model->heldVoices().cancelHeldNamingPreview(); });
        KivSheetLayer::markSafeFocus(close_);
        column->addWidget(close_, 0, Qt::AlignLeft);
        column->addStretch(1);
        return;
    }
    column->addWidget(heldText(QStringLiteral("Name this voice ") + preview->speaker + QLatin1Char('?'), KivType::display(24),
                               sessionsPrimaryColor(), content_));
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(10);
    // Filled from the kept text and not from the preview's speaker, so a rebuild does not lose
    // what the user typed.
    field_ = new QLineEdit(revisedName_);
    field_->setObjectName(QStringLiteral("held-preview-name"));
    field_->setAccessibleName(QStringLiteral("held-preview-name"));
    field_->setPlaceholderText(QStringLiteral("Who is this?"));
    KivField* frame = kivField(field_);
    frame->setParent(content_);
    nameRow->addWidget(frame, 1);
    // This signal comes from user edits and not from setText, so the refresh can write to the
    // field without calling itself again.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        revisedName_ = text;
        refresh();
    });
    // Copied because the preview is a reference into the model, and asking for another preview can
    // replace it. The name, by contrast, is read at the moment of the press.
    const QList<HeldSampleRef> members = preview->members;
    previewName_ = heldButton(QStringLiteral("Preview name"), KivQuietButtonStyle{}, content_, [this, model, members] {
        model->heldVoices().nameHeld(members, revisedName_, {});
    });
    nameRow->addWidget(previewName_);
    column->addLayout(nameRow);
    column->addWidget(heldLine(reviewCounts(preview->eligibleSamples(), preview->labelled(), preview->meetings.size()),
                               KivType::body(12, KivType::Weight::medium), sessionsPrimaryColor(), content_));

    auto* scrolled = new QWidget;
    auto* stack = new QVBoxLayout(scrolled);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    stack->addWidget(heldText(QStringLiteral("The server selects distinct voiceprints to keep. Apply reports how many were "
                                             "enrolled; naming several samples does not always add that many voiceprints."),
                              KivType::body(11), heldMutedColor(), scrolled));
    if (const std::optional<QString> line = noTranscriptLine(preview->noTranscriptCount()))
        stack->addWidget(heldText(*line, KivType::body(11), heldMutedColor(), scrolled));
    for (const HeldNamingMeeting& meeting : preview->meetings)
        stack->addWidget(new HeldNamingMeetingDetail(model_, meeting, true, scrolled));
    // Created empty; the refresh fills and shows it when there is a playback note for this
    // preview.
    note_ = heldText(QString(), KivType::body(11), heldAccentColor(), scrolled);
    note_->setObjectName(QStringLiteral("heldReviewPlaybackNote"));
    stack->addWidget(note_);
    stack->addStretch(1);
    QScrollArea* scroll = heldScroll(scrolled, content_);
    scroll->setMinimumHeight(120);
    column->addWidget(scroll, 1);

    if (preview->owner) {
        auto* ownerBlock = new QVBoxLayout;
        ownerBlock->setSpacing(7);
        ownerBlock->addWidget(heldText(ownerWarning(preview->ownerWarning), KivType::body(11, KivType::Weight::medium),
                                       heldAccentColor(), content_));
        owner_ = new QCheckBox(QStringLiteral("I confirm these samples are my own voice."), content_);
        owner_->setObjectName(QStringLiteral("held-owner-ack"));
        owner_->setAccessibleName(QStringLiteral("held-owner-ack"));
        owner_->setFont(KivType::body(12));
        // The box writes through to the model, which holds the real value. The comparison avoids
        // publishing a value that has not changed.
        connect(owner_, &QCheckBox::toggled, this, [model](bool on) {
            if (model->heldVoices().heldNamingOwnerAck.get() != on) model->heldVoices().heldNamingOwnerAck.set(on);
        });
        ownerBlock->addWidget(owner_);
        column->addLayout(ownerBlock);
    }
    // The listening box appears only when the preview demands it. Like the owner box, it is a view
    // of a model value and gets its tick from the refresh at the end of the build.
    if (preview->requiresListening) {
        listening_ = new QCheckBox(QStringLiteral("I listened and these segments sound like the same person."), content_);
        listening_->setObjectName(QStringLiteral("held-listening-ack"));
        listening_->setAccessibleName(QStringLiteral("held-listening-ack"));
        listening_->setFont(KivType::body(12));
        connect(listening_, &QCheckBox::toggled, this, [model](bool on) {
            if (model->heldVoices().heldNamingListened.get() != on) model->heldVoices().heldNamingListened.set(on);
        });
        column->addWidget(listening_);
    }
    expiry_ = heldText(QString(), KivType::body(10.5), heldMutedColor(), content_);
    expiry_->setObjectName(QStringLiteral("heldReviewExpiry"));
    column->addWidget(expiry_);
    auto* actions = new QHBoxLayout;
    KivButton* cancel = heldButton(QStringLiteral("Cancel"), KivTextButtonStyle{}, content_,
                                   [model] { model->heldVoices().cancelHeldNamingPreview(); });
    cancel->setObjectName(QStringLiteral("heldReviewCancel"));
    KivSheetLayer::markSafeFocus(cancel);
    actions->addWidget(cancel);
    actions->addStretch(1);
    spinner_ = heldSpinner(content_);
    actions->addWidget(spinner_, 0, Qt::AlignVCenter);
    // Apply passes nothing from the sheet. A name edited in the field reaches the model through
    // "Preview name" alone, so pressing Apply after an edit does not send that edit.
    apply_ = heldButton(QStringLiteral("Apply"), KivPrimaryButtonStyle{}, content_,
                        [model] { model->heldVoices().applyHeldNaming(); });
    apply_->setObjectName(QStringLiteral("held-preview-apply"));
    apply_->setAccessibleName(QStringLiteral("held-preview-apply"));
    actions->addWidget(apply_);
    column->addLayout(actions);
    // The new controls have no state yet: the notes are empty, the boxes unticked and the buttons
    // at their defaults. This call gives them their values before the next model change or tick.
    refresh();
}

// Copies the current state into whatever controls exist and builds nothing. It is called on edits,
// model changes and ticks, so repeating it with unchanged state must have no side effect.
void HeldNamingReviewSheet::refresh() {
    HeldVoiceState& held = model_.heldVoices();
    const bool busy = held.addVoiceBusy.get();
    // The comparison matters while typing: setText moves the cursor to the end, so an edit in the
    // middle of a name would lose its place. After a user edit both texts are equal and the field
    // is left alone.
    if (field_ && field_->text() != revisedName_) field_->setText(revisedName_);
    if (previewName_) previewName_->setEnabled(previewNameEnabled(busy, revisedName_));
    if (owner_) {
        // Ticking the box from code would emit its toggled signal and run the handler that writes
        // to the model. Blocking signals keeps this a one-way update from model to box.
        const QSignalBlocker quiet(owner_);
        owner_->setChecked(held.heldNamingOwnerAck.get());
    }
    if (listening_) {
        const QSignalBlocker quiet(listening_);
        listening_->setChecked(held.heldNamingListened.get());
    }
    if (note_) {
        const std::optional<PlaybackNote>& note = model_.voices().playbackNote.get();
        // The playback note is shared by the voices state, so it is matched against this preview's
        // voice key; a note about another voice stays hidden here.
        const bool shown = note && note->voice == previewVoice;
        note_->setText(shown ? note->text : QString());
        note_->setVisible(shown);
    }
    if (spinner_) spinner_->setVisible(busy);
    const std::optional<HeldNamingReceipt>& preview = held.heldNamingPreview.get();
    // The time comes from the model's clock, the same source on a tick as on a model change.
    if (expiry_ && preview) expiry_->setText(expiryLine(preview->expiresAt, model_.clock().now()));
    // The model alone decides whether applying is allowed; the sheet adds no condition of its own.
    if (apply_) apply_->setEnabled(held.heldNamingCanApply());
}
