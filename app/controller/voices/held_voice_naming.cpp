// Naming held samples: the preview, its confirmed apply, cancelling it, resuming and undoing a
// naming batch, and playing a match the preview lists.
#include "controller/voices/held_voice_state.h"
#include "models/user_perceived_text.h"

namespace {

// The receipt kind that opens a review; both a preview call and a resumed batch can answer with
// it.
const QString namingPreviewKind = QStringLiteral("preview");

// Status and kind must both match, so a receipt of kind "preview" with any status but 200 never
// reaches the review.
bool isUsablePreview(const HeldNamingReceipt& receipt) {
    return receipt.httpStatus == 200 && receipt.kind == namingPreviewKind;
}

// Counts characters as the reader sees them, not UTF-16 units. The boundaries include both ends of
// the text, so there is one more of them than characters: "Al" has three, which gives 2.
qsizetype namingCharacterCount(const QString& text) {
    return user_perceived_text::boundaries(text).size() - 1;
}

// Callers may pass no callback, and calling an empty std::function throws, hence the test.
void finishNamingStep(const std::function<void()>& done) {
    if (done) done();
}

}  // namespace

// Asks the helper for a preview only; nothing is enrolled until applyHeldNaming. Missing naming
// support and a short name each leave a message, while an empty selection or a running action ends
// silently. `done` is called on every path.
void HeldVoiceState::nameHeld(const QList<HeldSampleRef>& samples, const QString& name, std::function<void()> done) {
    const QString trimmed = name.trimmed();
    if (!heldNamingAvailable.get()) {
        addVoiceResult.set(namingUnavailableText);
        return finishNamingStep(done);
    }
    // The count is taken after trimming, so " A " is one character and is refused, while "Al"
    // passes.
    if (namingCharacterCount(trimmed) < 2) {
        addVoiceResult.set(nameTooShortText);
        return finishNamingStep(done);
    }
    if (samples.isEmpty() || addVoiceBusy.get()) return finishNamingStep(done);
    // Raised before the call so that no second naming, resume or undo starts meanwhile; endBusy
    // lowers it once the reply is in.
    addVoiceBusy.set(true);
    addVoiceResult.set(std::nullopt);
    heldNamingPreview.set(std::nullopt);
    // Kept because the apply must send the same samples that the preview was asked about.
    heldNamingMembers_ = samples;
    // Both confirmations belong to a single preview, so a new one starts with neither given.
    heldNamingOwnerAck.set(false);
    heldNamingListened.set(false);
    runHeld({QStringLiteral("voice-held-preview"), QStringLiteral("--name"), trimmed, QStringLiteral("--members"),
             heldMembersJSON(samples)},
            [this, done = std::move(done)](const HelperResult& result) {
                applyPreviewReply(result);
                endBusy(done);
            });
}

// The message is shown for refusals too, so it is set before the receipt is judged. Only a usable
// preview is stored and opens the review.
void HeldVoiceState::applyPreviewReply(const HelperResult& result) {
    if (!result.succeeded()) {
        addVoiceResult.set(result.error().errorDescription());
        return;
    }
    addVoiceResult.set(result.response().message);
    HeldNamingReceipt receipt(result.response().details);
    // Any other answer is the server's refusal, which the message explains.
    if (!isUsablePreview(receipt)) return;
    heldNamingPreview.set(std::move(receipt));
    heldNamingShowReview.set(true);
}

// The preview is tested twice, once with the clock alone and once with the user's two
// confirmations as well. The test for its presence has to come before both.
bool HeldVoiceState::heldNamingCanApply() const {
    const std::optional<HeldNamingReceipt>& preview = heldNamingPreview.get();
    return heldNamingAvailable.get() && heldGroupsSpeakerModel.get() && !addVoiceBusy.get() && preview &&
           preview->canApply(services_.clock) &&
           preview->canApply(services_.clock, heldNamingOwnerAck.get(), heldNamingListened.get());
}

void HeldVoiceState::applyHeldNaming(std::function<void()> done) {
    const std::optional<HeldNamingReceipt>& preview = heldNamingPreview.get();
    // The moment of expiry already counts as expired: a preview that ends at 12:00:00 is refused
    // at 12:00:00. One without an expiry time skips this check.
    if (preview && preview->expiresAt && *preview->expiresAt <= services_.clock.now()) {
        addVoiceResult.set(previewExpiredText);
        cancelHeldNamingPreview();
        return finishNamingStep(done);
    }
    // heldNamingCanApply() is false when there is no preview, so the hash is read only from one
    // that exists.
    if (!heldNamingCanApply() || !preview->previewHash) return finishNamingStep(done);
    // The name is the one the preview answered for, never the field's current text.
    QStringList arguments{QStringLiteral("voice-held-apply"),  QStringLiteral("--name"),
                          preview->speaker,                    QStringLiteral("--members"),
                          heldMembersJSON(heldNamingMembers_), QStringLiteral("--preview-hash"),
                          *preview->previewHash,               QStringLiteral("--confirm")};
    if (heldNamingOwnerAck.get()) arguments.append(QStringLiteral("--owner-ack"));
    if (heldNamingListened.get()) arguments.append(QStringLiteral("--listened"));
    // Raised only after heldNamingCanApply(), which answers false while an action is busy.
    addVoiceBusy.set(true);
    // The busy flag is not lowered here but at the end of the reloads that applyApplyReply starts.
    runHeld(arguments, [this, done = std::move(done)](const HelperResult& result) mutable {
        applyApplyReply(result, [this, done = std::move(done)] { endBusy(done); });
    });
}

void HeldVoiceState::applyApplyReply(const HelperResult& result, std::function<void()> done) {
    // Whatever the answer, this preview is spent: a new try starts from a new preview.
    heldNamingPreview.set(std::nullopt);
    heldNamingShowReview.set(false);
    if (!result.succeeded()) {
        addVoiceResult.set(result.error().errorDescription());
        // An interrupted batch shows up in the history for resuming.
        return loadHeldNamingBatches(std::move(done));
    }
    HeldNamingReceipt receipt(result.response().details);
    // Any other kind means the naming was not completed: the server's message and receipt are
    // shown, and only the history is reloaded.
    if (receipt.kind != QLatin1String("applied")) {
        addVoiceResult.set(result.response().message);
        heldNamingResult.set(std::move(receipt));
        return loadHeldNamingBatches(std::move(done));
    }
    // Built before the receipt is moved away. With 3 enrolled, 12 labelled and a partial result it
    // reads "3 samples enrolled · 12 segments labelled. Some meetings need review."
    addVoiceResult.set(QString::number(receipt.enrolled()) + QStringLiteral(" samples enrolled · ") +
                       QString::number(receipt.labelled()) + QStringLiteral(" segments labelled.") +
                       (receipt.partial() ? QStringLiteral(" Some meetings need review.") : QString()));
    heldNamingResult.set(std::move(receipt));
    namingHeldGroup.set(std::nullopt);
    heldGroupsGeneration.set(heldGroupsGeneration.get() + 1);
    voices_.stopPlayback();
    // The held audio and its groups are reloaded first, then the voice directory, and `done` goes
    // to the last step.
    loadExtAudio([this, done = std::move(done)]() mutable { voices_.loadVoiceDirectory(true, std::move(done)); });
}

// Does nothing while an action runs, so a preview being applied stays in place until its reply
// clears it.
void HeldVoiceState::cancelHeldNamingPreview() {
    if (addVoiceBusy.get()) return;
    heldNamingPreview.set(std::nullopt);
    heldNamingShowReview.set(false);
    heldNamingOwnerAck.set(false);
    heldNamingListened.set(false);
    voices_.stopPlayback();
}

// A resumed batch can end in two ways: a new preview that needs confirming, or a final receipt.
// After a failed call only the message changes.
void HeldVoiceState::resumeHeldNaming(const HeldNamingBatch& batch, std::function<void()> done) {
    if (!heldNamingAvailable.get() || addVoiceBusy.get()) return finishNamingStep(done);
    addVoiceBusy.set(true);
    runHeld({QStringLiteral("voice-held-resume"), QStringLiteral("--batch-id"), batch.batchId,
             QStringLiteral("--confirm")},
            [this, done = std::move(done)](const HelperResult& result) {
                if (!result.succeeded()) {
                    addVoiceResult.set(result.error().errorDescription());
                    return endBusy(done);
                }
                addVoiceResult.set(result.response().message);
                HeldNamingReceipt receipt(result.response().details);
                if (isUsablePreview(receipt)) {
                    // The server asks for a fresh confirmation of what it kept.
                    heldNamingMembers_ = receipt.members;
                    heldNamingOwnerAck.set(false);
                    heldNamingListened.set(false);
                    // The receipt is moved last, after its members have been read.
                    heldNamingPreview.set(std::move(receipt));
                    heldNamingShowReview.set(true);
                } else {
                    heldNamingResult.set(std::move(receipt));
                }
                endBusy(done);
            });
}

// Holds the busy flag through the reply and the reloads of history and voice directory that follow
// a successful one.
void HeldVoiceState::undoHeldNaming(const QString& batchId, std::function<void()> done) {
    if (!heldNamingAvailable.get() || addVoiceBusy.get()) return finishNamingStep(done);
    addVoiceBusy.set(true);
    runHeld({QStringLiteral("voice-held-undo"), QStringLiteral("--batch-id"), batchId, QStringLiteral("--confirm")},
            [this, done = std::move(done)](const HelperResult& result) mutable {
                applyUndoReply(result, [this, done = std::move(done)] { endBusy(done); });
            });
}

void HeldVoiceState::applyUndoReply(const HelperResult& result, std::function<void()> done) {
    if (!result.succeeded()) {
        addVoiceResult.set(result.error().errorDescription());
        // Called without a test because undoHeldNaming, the caller, always passes a callback that
        // ends the busy state.
        return done();
    }
    HeldNamingReceipt receipt(result.response().details);
    // Only an "undone" receipt has its counts told; for other kinds the server's message stands
    // in.
    if (receipt.kind == QLatin1String("undone"))
        addVoiceResult.set(QString::number(receipt.restoredSegments()) +
                           QStringLiteral(" segments restored. Voice samples stay enrolled; deleted audio stays deleted.") +
                           (receipt.partial() ? QStringLiteral(" Some copies still need review.") : QString()));
    else
        addVoiceResult.set(result.response().message);
    heldNamingResult.set(std::move(receipt));
    heldNamingPreview.set(std::nullopt);
    voices_.stopPlayback();
    // The history comes first, then the voice directory; the busy state ends after both.
    loadHeldNamingBatches([this, done = std::move(done)]() mutable { voices_.loadVoiceDirectory(true, std::move(done)); });
}

// The "naming:" prefix marks the playback key as a match from the preview, and the session with
// the chunk number selects the audio.
void HeldVoiceState::playHeldNamingMatch(const HeldNamingPlayback& playback) {
    voices_.play(QStringLiteral("naming:") + playback.id(), namingMatchVoice,
                 {QStringLiteral("review-audio"), QStringLiteral("--session"), playback.sessionId,
                  QStringLiteral("--chunk"), QString::number(playback.chunkIndex)},
                 namingMatchMissingText);
}
