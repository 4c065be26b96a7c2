// Loading held audio, its groups and the naming history; discarding and playing held samples; and
// naming them: the preview, its confirmed apply, cancelling it, resuming and undoing a naming batch,
// and playing a match the preview lists.
#include "controller/voices/held_voice_state.h"

#include "models/json/lenient_fields.h"
#include "models/text/user_perceived_text.h"

namespace {

// Lets every step end the same way, whether or not the caller gave a callback; an empty
// std::function would throw when called.
void finishHeldStep(const std::function<void()>& done) {
    if (done) done();
}

// Adds a plain "s" for every count but 1: "1 held sample", "0 held samples", "3 held samples".
// Words with an irregular plural don't fit.
QString heldPlural(qint64 count, const QString& word) {
    return QString::number(count) + QLatin1Char(' ') + word + (count == 1 ? QString() : QStringLiteral("s"));
}

// Shared by the replies to a preview and to a resume, since either may carry a preview to confirm.
const QString namingPreviewKind = QStringLiteral("preview");

// The kind alone is not enough: a "preview" receipt with a status other than 200 is treated as a
// refusal.
bool isUsablePreview(const HeldNamingReceipt& receipt) {
    return receipt.httpStatus == 200 && receipt.kind == namingPreviewKind;
}

// A letter with a combining accent counts once, as the user sees it. Boundaries are counted at
// both ends, so "Al" gives three of them and the result is 2.
qsizetype namingCharacterCount(const QString& text) {
    return user_perceived_text::boundaries(text).size() - 1;
}

}  // namespace

HeldVoiceState::HeldVoiceState(const ControllerServices& services, VoiceState& voices, QObject* parent)
    : ModelState(parent), services_(services), voices_(voices) {}

// The completions of running helper calls capture `this`, so the calls are cancelled before the
// members go.
HeldVoiceState::~HeldVoiceState() {
    calls_.cancelAll();
}

// The one way to the helper for the calls whose replies this class handles. Each call joins
// `calls_`, which is what lets the destructor cancel it.
void HeldVoiceState::runHeld(const QStringList& arguments, HelperCompletionHandler completion) {
    // No time limit: the helper bounds each of its server requests itself.
    HelperRequest request(arguments, std::nullopt);
    calls_.add(services_.helper.run(request, this, std::move(completion)));
}

// Loads the held sessions and then the groups, one round at a time. A request during a round only
// asks for another: its `done` runs at once, not after that reload, and three such requests still
// cause a single extra round.
void HeldVoiceState::loadExtAudio(std::function<void()> done) {
    if (extAudioLoading.get()) {
        extAudioReloadRequested_ = true;
        finishHeldStep(done);
        return;
    }
    extAudioLoading.set(true);
    extAudioError.set(std::nullopt);
    extAudioLoadFailed.set(false);
    runHeld({QStringLiteral("voice-ext-audio")}, [this, done = std::move(done)](const HelperResult& result) mutable {
        applyExtAudio(result);
        // The groups are loaded even when the sessions failed, and the loading flag stays up until
        // both have ended.
        loadHeldGroups([this, done = std::move(done)]() mutable {
            // Lowered before the rerun below, which would otherwise take itself for a request made
            // during a load and stop.
            extAudioLoading.set(false);
            if (!extAudioReloadRequested_) return finishHeldStep(done);
            extAudioReloadRequested_ = false;
            // The callback of the first caller travels with the rerun, so it fires only after a
            // round that nobody asked to repeat.
            loadExtAudio(std::move(done));
        });
    });
}

// Only a failed call raises `extAudioLoadFailed`. An absent route or an empty list also leaves a
// text in `extAudioError`, but counts as a successful load.
void HeldVoiceState::applyExtAudio(const HelperResult& result) {
    if (!result.succeeded()) {
        extAudioSessions.set({});
        extAudioError.set(result.error().errorDescription());
        extAudioLoadFailed.set(true);
        return;
    }
    const JSONObject& details = result.response().details;
    // An answer without a state is taken as "ready".
    const QString state = lenient_fields::text(details, QStringLiteral("state"), QStringLiteral("ready"));
    extAudioSessions.set(lenient_fields::decodeEach<ExtAudioSession>(details.value(QStringLiteral("sessions"))));
    // Tested before the empty list, so that an absent route is not told as nothing being held.
    if (state == QLatin1String("route_absent"))
        extAudioError.set(extAudioRouteAbsentText);
    else if (extAudioSessions->isEmpty())
        extAudioError.set(nothingHeldText);
}

// Collects overlapping requests as loadExtAudio does, but with flags of its own, because the
// groups can also be loaded alone.
void HeldVoiceState::loadHeldGroups(std::function<void()> done) {
    if (heldGroupsLoading.get()) {
        heldGroupsReloadRequested_ = true;
        finishHeldStep(done);
        return;
    }
    heldGroupsLoading.set(true);
    heldGroupsError.set(std::nullopt);
    runHeld({QStringLiteral("voice-held-groups")}, [this, done = std::move(done)](const HelperResult& result) mutable {
        // The load ends only after applyHeldGroups calls its `next`, which may wait for the naming
        // history.
        applyHeldGroups(result, [this, done = std::move(done)]() mutable { finishHeldGroupsLoad(std::move(done)); });
    });
}

// Every path ends in `next`, directly or through the history load; without it the loading flag
// would stay up and later loads would only be noted.
void HeldVoiceState::applyHeldGroups(const HelperResult& result, std::function<void()> next) {
    if (!result.succeeded()) {
        // The counts, the speaker-model flag, the history and an open preview of the last answer stay.
        heldGroupsState.set(QStringLiteral("error"));
        // With this off, nameHeld, resumeHeldNaming, undoHeldNaming and the apply all refuse until
        // a later load turns it on again.
        heldNamingAvailable.set(false);
        heldGroups.set({});
        heldLoose.set({});
        heldGroupsPending.set(0);
        heldGroupsError.set(result.error().errorDescription());
        return next();
    }
    const JSONObject& details = result.response().details;
    heldGroupsState.set(lenient_fields::text(details, QStringLiteral("state"), QStringLiteral("ready")));
    heldGroups.set(lenient_fields::decodeEach<HeldVoiceGroup>(details.value(QStringLiteral("groups"))));
    heldLoose.set(lenient_fields::decodeEach<HeldSampleRef>(details.value(QStringLiteral("loose"))));
    heldGroupsPending.set(lenient_fields::number(details, QStringLiteral("pending")));
    heldGroupsSamples.set(lenient_fields::number(details, QStringLiteral("samples")));
    heldGroupsEmbedded.set(lenient_fields::number(details, QStringLiteral("embedded")));
    heldGroupsUnusable.set(lenient_fields::number(details, QStringLiteral("unusable")));
    // The two defaults differ: an answer that leaves out the speaker model counts as having one,
    // while naming must be offered explicitly.
    heldGroupsSpeakerModel.set(lenient_fields::boolean(details, QStringLiteral("speakerModel"), true));
    heldNamingAvailable.set(lenient_fields::boolean(details, QStringLiteral("namingAvailable"), false));
    // loadHeldNamingBatches checks the flag set just above, so the order matters.
    if (heldNamingAvailable.get()) return loadHeldNamingBatches(std::move(next));
    // A server that no longer offers naming closes an open review sheet.
    heldNamingBatches.set({});
    heldNamingPreview.set(std::nullopt);
    heldNamingShowReview.set(false);
    next();
}

// The flag is lowered before a requested rerun, which would otherwise only note itself; `done`
// waits for the last round.
void HeldVoiceState::finishHeldGroupsLoad(std::function<void()> done) {
    heldGroupsLoading.set(false);
    if (!heldGroupsReloadRequested_) return finishHeldStep(done);
    heldGroupsReloadRequested_ = false;
    loadHeldGroups(std::move(done));
}

// A failure keeps the batches already listed and reports itself in `heldNamingHistoryError`, apart
// from the result text of the action that led here. `done` runs in either case.
void HeldVoiceState::loadHeldNamingBatches(std::function<void()> done) {
    if (!heldNamingAvailable.get()) return finishHeldStep(done);
    runHeld({QStringLiteral("voice-held-batches")}, [this, done = std::move(done)](const HelperResult& result) {
        if (result.succeeded()) {
            heldNamingBatches.set(
                lenient_fields::decodeEach<HeldNamingBatch>(result.response().details.value(QStringLiteral("batches"))));
            heldNamingHistoryError.set(std::nullopt);
        } else {
            heldNamingHistoryError.set(result.error().errorDescription());
        }
        finishHeldStep(done);
    });
}

// Lowers the flag before calling back, so that `done` may itself start the next action.
void HeldVoiceState::endBusy(const std::function<void()>& done) {
    addVoiceBusy.set(false);
    finishHeldStep(done);
}

// Takes the busy flag for the whole run of batches; finishDiscard gives it back.
void HeldVoiceState::discardHeld(const QList<HeldSampleRef>& samples, std::function<void()> done) {
    if (samples.isEmpty() || addVoiceBusy.get()) return finishHeldStep(done);
    addVoiceBusy.set(true);
    addVoiceResult.set(std::nullopt);
    discardBatchFrom(samples, 0, 0, std::move(done));
}

// Sends one batch per helper call, and each reply starts the next, so batches never overlap. With
// 5 samples and a batch size of 2, the position goes 0, 2, 4 and then 5, which ends the run.
// `removed` carries the total along.
void HeldVoiceState::discardBatchFrom(const QList<HeldSampleRef>& samples, qsizetype position, qint64 removed,
                                      std::function<void()> done) {
    // The total is what the helper reported as removed, which need not equal the number of samples
    // sent.
    if (position >= samples.size()) {
        addVoiceResult.set(QStringLiteral("Discarded ") + heldPlural(removed, QStringLiteral("held sample")) +
                           QLatin1Char('.'));
        return finishDiscard(removed, std::move(done));
    }
    // mid() shortens the last batch to what is left, and the position later advances by that real
    // size.
    const QList<HeldSampleRef> batch = samples.mid(position, heldDiscardBatchSize);
    runHeld({QStringLiteral("voice-held-discard"), QStringLiteral("--members"), heldMembersJSON(batch)},
            [this, samples, position, removed, size = batch.size(),
             done = std::move(done)](const HelperResult& result) mutable {
                if (!result.succeeded()) {
                    // The batches already sent stay discarded; the text says how many.
                    const QString reason = result.error().errorDescription();
                    // With 40 of 100 gone it reads "Discarded 40 of 100 samples before an error: "
                    // and the reason; with none gone, the reason alone. The reason is filled in
                    // last, so a "%1" inside it is not taken for a placeholder.
                    addVoiceResult.set(removed > 0 ? QStringLiteral("Discarded %1 of %2 samples before an error: %3")
                                                         .arg(removed)
                                                         .arg(samples.size())
                                                         .arg(reason)
                                                   : reason);
                    return finishDiscard(removed, std::move(done));
                }
                removed += lenient_fields::number(result.response().details, QStringLiteral("removed"));
                discardBatchFrom(samples, position + size, removed, std::move(done));
            });
}

// With nothing removed the lists are still right, so no reload is made. Otherwise the generation
// goes up, playback stops and the busy state lasts through the reload, also after a run that
// failed halfway.
void HeldVoiceState::finishDiscard(qint64 removed, std::function<void()> done) {
    if (removed <= 0) return endBusy(done);
    heldGroupsGeneration.set(heldGroupsGeneration.get() + 1);
    voices_.stopPlayback();
    loadExtAudio([this, done = std::move(done)] { endBusy(done); });
}

// Held audio is addressed with --ext-chunk, whereas playHeldNamingMatch uses --chunk; the two
// numbers are not interchangeable.
void HeldVoiceState::playHeldGroupSample(const HeldSampleRef& sample, const QString& voice) {
    voices_.play(heldGroupSampleKey(sample), voice,
                 {QStringLiteral("review-audio"), QStringLiteral("--session"), sample.sessionId,
                  QStringLiteral("--ext-chunk"), QString::number(sample.chunkIndex)},
                 VoiceState::heldSampleMissingText);
}

// First step of naming: it obtains a preview and changes no voices. The first two refusals explain
// themselves in `addVoiceResult`; no samples or a busy state just calls `done`.
void HeldVoiceState::nameHeld(const QList<HeldSampleRef>& samples, const QString& name, std::function<void()> done) {
    const QString trimmed = name.trimmed();
    if (!heldNamingAvailable.get()) {
        addVoiceResult.set(namingUnavailableText);
        return finishHeldStep(done);
    }
    // Uses the trimmed name, the same text that is sent, so surrounding spaces can't make up the
    // length.
    if (namingCharacterCount(trimmed) < 2) {
        addVoiceResult.set(nameTooShortText);
        return finishHeldStep(done);
    }
    if (samples.isEmpty() || addVoiceBusy.get()) return finishHeldStep(done);
    addVoiceBusy.set(true);
    addVoiceResult.set(std::nullopt);
    // An earlier preview is dropped before the call, so if this one fails there is no old preview
    // left to apply.
    heldNamingPreview.set(std::nullopt);
    // applyHeldNaming sends this list together with the preview's hash, so it must stay the one
    // the preview was made for.
    heldNamingMembers_ = samples;
    heldNamingOwnerAck.set(false);
    heldNamingListened.set(false);
    runHeld({QStringLiteral("voice-held-preview"), QStringLiteral("--name"), trimmed, QStringLiteral("--members"),
             heldMembersJSON(samples)},
            [this, done = std::move(done)](const HelperResult& result) {
                // The reply is applied before the busy state ends, so `done` already finds the
                // message and any preview.
                applyPreviewReply(result);
                endBusy(done);
            });
}

// Sets the message for success and refusal alike, then opens the review only for a usable preview.
// Busy handling is left to the caller.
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

// Needs naming on offer, a speaker model, no running action and a preview that accepts the current
// time and both confirmations. applyHeldNaming asks this again itself, because the preview can
// expire while the review is open.
bool HeldVoiceState::heldNamingCanApply() const {
    const std::optional<HeldNamingReceipt>& preview = heldNamingPreview.get();
    return heldNamingAvailable.get() && heldGroupsSpeakerModel.get() && !addVoiceBusy.get() && preview &&
           preview->canApply(services_.clock) &&
           preview->canApply(services_.clock, heldNamingOwnerAck.get(), heldNamingListened.get());
}

void HeldVoiceState::applyHeldNaming(std::function<void()> done) {
    const std::optional<HeldNamingReceipt>& preview = heldNamingPreview.get();
    // Checked ahead of heldNamingCanApply() so that an expired preview gets its own message
    // instead of ending silently. An expiry equal to the current time counts as past.
    if (preview && preview->expiresAt && *preview->expiresAt <= services_.clock.now()) {
        addVoiceResult.set(previewExpiredText);
        cancelHeldNamingPreview();
        return finishHeldStep(done);
    }
    // The order protects the read of the hash: without a preview the first test already returns.
    if (!heldNamingCanApply() || !preview->previewHash) return finishHeldStep(done);
    // The name is the one the preview answered for, never the field's current text.
    QStringList arguments{QStringLiteral("voice-held-apply"),  QStringLiteral("--name"),
                          preview->speaker,                    QStringLiteral("--members"),
                          heldMembersJSON(heldNamingMembers_), QStringLiteral("--preview-hash"),
                          *preview->previewHash,               QStringLiteral("--confirm")};
    // Each confirmation is sent only when the user gave it.
    if (heldNamingOwnerAck.get()) arguments.append(QStringLiteral("--owner-ack"));
    if (heldNamingListened.get()) arguments.append(QStringLiteral("--listened"));
    // Has to follow heldNamingCanApply(), which refuses while this flag is up.
    addVoiceBusy.set(true);
    runHeld(arguments, [this, done = std::move(done)](const HelperResult& result) mutable {
        applyApplyReply(result, [this, done = std::move(done)] { endBusy(done); });
    });
}

// Handles three outcomes: a failed call, a receipt of another kind, and "applied". The first two
// reload only the history; the last refreshes held audio, groups and voices. `done` is passed to
// the final load so the busy state covers them all.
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
    if (receipt.kind != QLatin1String("applied")) {
        addVoiceResult.set(result.response().message);
        heldNamingResult.set(std::move(receipt));
        return loadHeldNamingBatches(std::move(done));
    }
    // The counts are read before the receipt is moved into `heldNamingResult`.
    addVoiceResult.set(QString::number(receipt.enrolled()) + QStringLiteral(" samples enrolled · ") +
                       QString::number(receipt.labelled()) + QStringLiteral(" segments labelled.") +
                       (receipt.partial() ? QStringLiteral(" Some meetings need review.") : QString()));
    heldNamingResult.set(std::move(receipt));
    namingHeldGroup.set(std::nullopt);
    // Raised by one whenever held samples were used up, here by naming and in finishDiscard by
    // discarding.
    heldGroupsGeneration.set(heldGroupsGeneration.get() + 1);
    voices_.stopPlayback();
    loadExtAudio([this, done = std::move(done)]() mutable { voices_.loadVoiceDirectory(true, std::move(done)); });
}

// Ignored while busy, since the running action may still depend on this preview; its own reply
// decides what becomes of it.
void HeldVoiceState::cancelHeldNamingPreview() {
    if (addVoiceBusy.get()) return;
    heldNamingPreview.set(std::nullopt);
    heldNamingShowReview.set(false);
    heldNamingOwnerAck.set(false);
    heldNamingListened.set(false);
    voices_.stopPlayback();
}

// Continues a batch from the history. If the reply is a preview, the user confirms it through
// applyHeldNaming as for a first naming; otherwise the receipt becomes the result.
void HeldVoiceState::resumeHeldNaming(const HeldNamingBatch& batch, std::function<void()> done) {
    if (!heldNamingAvailable.get() || addVoiceBusy.get()) return finishHeldStep(done);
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
                    // Confirmations given for an earlier preview don't carry over to this one.
                    heldNamingOwnerAck.set(false);
                    heldNamingListened.set(false);
                    heldNamingPreview.set(std::move(receipt));
                    heldNamingShowReview.set(true);
                } else {
                    heldNamingResult.set(std::move(receipt));
                }
                endBusy(done);
            });
}

// Refused silently when naming is not on offer or another action is running; `done` is still
// called.
void HeldVoiceState::undoHeldNaming(const QString& batchId, std::function<void()> done) {
    if (!heldNamingAvailable.get() || addVoiceBusy.get()) return finishHeldStep(done);
    addVoiceBusy.set(true);
    runHeld({QStringLiteral("voice-held-undo"), QStringLiteral("--batch-id"), batchId, QStringLiteral("--confirm")},
            [this, done = std::move(done)](const HelperResult& result) mutable {
                applyUndoReply(result, [this, done = std::move(done)] { endBusy(done); });
            });
}

// A failed call changes only the message. Any receipt, "undone" or not, becomes the result, clears
// the preview and reloads the history and then the voice directory.
void HeldVoiceState::applyUndoReply(const HelperResult& result, std::function<void()> done) {
    if (!result.succeeded()) {
        addVoiceResult.set(result.error().errorDescription());
        return done();
    }
    HeldNamingReceipt receipt(result.response().details);
    // With 5 segments restored and a partial result, the text begins "5 segments restored." and
    // ends "Some copies still need review."
    if (receipt.kind == QLatin1String("undone"))
        addVoiceResult.set(QString::number(receipt.restoredSegments()) +
                           QStringLiteral(" segments restored. Voice samples stay enrolled; deleted audio stays deleted.") +
                           (receipt.partial() ? QStringLiteral(" Some copies still need review.") : QString()));
    else
        addVoiceResult.set(result.response().message);
    heldNamingResult.set(std::move(receipt));
    heldNamingPreview.set(std::nullopt);
    voices_.stopPlayback();
    loadHeldNamingBatches([this, done = std::move(done)]() mutable { voices_.loadVoiceDirectory(true, std::move(done)); });
}

// Plays a match through the shared player of `voices_`, under a "naming:" key built from the
// playback's id; the last argument is the text for missing audio.
void HeldVoiceState::playHeldNamingMatch(const HeldNamingPlayback& playback) {
    voices_.play(QStringLiteral("naming:") + playback.id(), namingMatchVoice,
                 {QStringLiteral("review-audio"), QStringLiteral("--session"), playback.sessionId,
                  QStringLiteral("--chunk"), QString::number(playback.chunkIndex)},
                 namingMatchMissingText);
}
