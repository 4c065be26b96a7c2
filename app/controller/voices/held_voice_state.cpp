// Loading held audio, its groups and the naming history; discarding and playing held samples.
#include "controller/voices/held_voice_state.h"

#include "models/lenient_fields.h"

namespace {

void finishHeldStep(const std::function<void()>& done) {
    if (done) done();
}

QString heldPlural(qint64 count, const QString& word) {
    return QString::number(count) + QLatin1Char(' ') + word + (count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

HeldVoiceState::HeldVoiceState(const ControllerServices& services, VoiceState& voices, QObject* parent)
    : ModelState(parent), services_(services), voices_(voices) {}

HeldVoiceState::~HeldVoiceState() {
    calls_.cancelAll();
}

void HeldVoiceState::runHeld(const QStringList& arguments, HelperCompletionHandler completion) {
    // No time limit: the helper bounds each of its server requests itself.
    HelperRequest request(arguments, std::nullopt);
    calls_.add(services_.helper.run(request, this, std::move(completion)));
}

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
        loadHeldGroups([this, done = std::move(done)]() mutable {
            extAudioLoading.set(false);
            if (!extAudioReloadRequested_) return finishHeldStep(done);
            extAudioReloadRequested_ = false;
            loadExtAudio(std::move(done));
        });
    });
}

void HeldVoiceState::applyExtAudio(const HelperResult& result) {
    if (!result.succeeded()) {
        extAudioSessions.set({});
        extAudioError.set(result.error().errorDescription());
        extAudioLoadFailed.set(true);
        return;
    }
    const JSONObject& details = result.response().details;
    const QString state = lenient_fields::text(details, QStringLiteral("state"), QStringLiteral("ready"));
    extAudioSessions.set(lenient_fields::decodeEach<ExtAudioSession>(details.value(QStringLiteral("sessions"))));
    if (state == QLatin1String("route_absent"))
        extAudioError.set(extAudioRouteAbsentText);
    else if (extAudioSessions->isEmpty())
        extAudioError.set(nothingHeldText);
}

void HeldVoiceState::loadHeldGroups(std::function<void()> done) {
    if (heldGroupsLoading.get()) {
        heldGroupsReloadRequested_ = true;
        finishHeldStep(done);
        return;
    }
    heldGroupsLoading.set(true);
    heldGroupsError.set(std::nullopt);
    runHeld({QStringLiteral("voice-held-groups")}, [this, done = std::move(done)](const HelperResult& result) mutable {
        applyHeldGroups(result, [this, done = std::move(done)]() mutable { finishHeldGroupsLoad(std::move(done)); });
    });
}

void HeldVoiceState::applyHeldGroups(const HelperResult& result, std::function<void()> next) {
    if (!result.succeeded()) {
        // The counts, the speaker-model flag, the history and an open preview of the last answer stay.
        heldGroupsState.set(QStringLiteral("error"));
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
    heldGroupsSpeakerModel.set(lenient_fields::boolean(details, QStringLiteral("speakerModel"), true));
    heldNamingAvailable.set(lenient_fields::boolean(details, QStringLiteral("namingAvailable"), false));
    if (heldNamingAvailable.get()) return loadHeldNamingBatches(std::move(next));
    // A server that no longer offers naming closes an open review sheet.
    heldNamingBatches.set({});
    heldNamingPreview.set(std::nullopt);
    heldNamingShowReview.set(false);
    next();
}

void HeldVoiceState::finishHeldGroupsLoad(std::function<void()> done) {
    heldGroupsLoading.set(false);
    if (!heldGroupsReloadRequested_) return finishHeldStep(done);
    heldGroupsReloadRequested_ = false;
    loadHeldGroups(std::move(done));
}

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

void HeldVoiceState::endBusy(const std::function<void()>& done) {
    addVoiceBusy.set(false);
    finishHeldStep(done);
}

void HeldVoiceState::discardHeld(const QList<HeldSampleRef>& samples, std::function<void()> done) {
    if (samples.isEmpty() || addVoiceBusy.get()) return finishHeldStep(done);
    addVoiceBusy.set(true);
    addVoiceResult.set(std::nullopt);
    discardBatchFrom(samples, 0, 0, std::move(done));
}

void HeldVoiceState::discardBatchFrom(const QList<HeldSampleRef>& samples, qsizetype position, qint64 removed,
                                      std::function<void()> done) {
    if (position >= samples.size()) {
        addVoiceResult.set(QStringLiteral("Discarded ") + heldPlural(removed, QStringLiteral("held sample")) +
                           QLatin1Char('.'));
        return finishDiscard(removed, std::move(done));
    }
    const QList<HeldSampleRef> batch = samples.mid(position, heldDiscardBatchSize);
    runHeld({QStringLiteral("voice-held-discard"), QStringLiteral("--members"), heldMembersJSON(batch)},
            [this, samples, position, removed, size = batch.size(),
             done = std::move(done)](const HelperResult& result) mutable {
                if (!result.succeeded()) {
                    // The batches already sent stay discarded; the text says how many.
                    const QString reason = result.error().errorDescription();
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

void HeldVoiceState::finishDiscard(qint64 removed, std::function<void()> done) {
    if (removed <= 0) return endBusy(done);
    heldGroupsGeneration.set(heldGroupsGeneration.get() + 1);
    voices_.stopPlayback();
    loadExtAudio([this, done = std::move(done)] { endBusy(done); });
}

void HeldVoiceState::playHeldGroupSample(const HeldSampleRef& sample, const QString& voice) {
    voices_.play(heldGroupSampleKey(sample), voice,
                 {QStringLiteral("review-audio"), QStringLiteral("--session"), sample.sessionId,
                  QStringLiteral("--ext-chunk"), QString::number(sample.chunkIndex)},
                 VoiceState::heldSampleMissingText);
}
