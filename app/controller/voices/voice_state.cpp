// Loading the voice directory, the profile list and the open review's retained audio.
#include "controller/voices/voice_state.h"

#include "models/lenient_fields.h"

namespace {

HelperRequest voiceLoaderRequest(QStringList arguments) {
    // No time limit of its own: the helper bounds its server requests.
    return HelperRequest(std::move(arguments), std::nullopt);
}

void finishVoiceLoad(const std::function<void()>& done) {
    if (done) done();
}

}  // namespace

VoiceState::VoiceState(const ControllerServices& services, CoreState& core, ReviewSessionReader review,
                       QObject* parent)
    : ModelState(parent), services_(services), core_(core), review_(std::move(review)) {}

VoiceState::~VoiceState() {
    calls_.cancelAll();
    if (holdsClip_ && services_.desktop.audioPlayer) services_.desktop.audioPlayer->stop();
}

void VoiceState::loadVoiceDirectory(bool refresh, std::function<void()> done) {
    if (voiceDirectoryLoading.get()) {
        if (refresh) voiceDirectoryRefreshQueued_ = true;
        finishVoiceLoad(done);
        return;
    }
    voiceDirectoryLoading.set(true);
    voiceDirectoryError.set(std::nullopt);
    voiceDirectoryLoadFailed.set(false);
    QStringList arguments{QStringLiteral("voice-directory")};
    if (refresh) arguments.append(QStringLiteral("--refresh"));
    calls_.add(services_.helper.run(voiceLoaderRequest(arguments), this,
                                    [this, done = std::move(done)](const HelperResult& result) mutable {
                                        finishDirectoryLoad(result);
                                        runQueuedRefresh(std::move(done));
                                    }));
}

void VoiceState::finishDirectoryLoad(const HelperResult& result) {
    if (result.succeeded()) {
        applyDirectory(result.response());
    } else {
        // The people, counts and route flag of the last good load stay on screen.
        // The helper's own code says the routes are missing; its sentence is for the user.
        const HelperClientError& failure = result.error();
        voiceDirectoryError.set(failure.kind() == HelperClientError::Kind::commandFailed &&
                                        failure.payload() == QLatin1String("not_found")
                                    ? routesMissingText
                                    : failure.errorDescription());
        voiceDirectoryLoadFailed.set(true);
    }
    voiceDirectoryLoading.set(false);
}

void VoiceState::applyDirectory(const HelperResponse& response) {
    const JSONObject& details = response.details;
    const QString state = details.value(QStringLiteral("state")).stringValue().value_or(QStringLiteral("ready"));
    const bool routeAbsent = state == QLatin1String("route_absent");
    voiceDirectory.set(lenient_fields::decodeEach<VoiceDirectoryPerson>(details.value(QStringLiteral("profiles"))));
    voiceDirectoryRouteAvailable.set(!routeAbsent);
    voiceDirectoryUnresolvedMeetings.set(details.value(QStringLiteral("unresolvedMeetings")).intValue().value_or(0));
    voiceDirectoryUnresolvedSegments.set(details.value(QStringLiteral("unresolvedSegments")).intValue().value_or(0));
    if (routeAbsent)
        voiceDirectoryError.set(routeAbsentText);
    else if (voiceDirectory->isEmpty())
        voiceDirectoryError.set(noVoicesText);
}

void VoiceState::runQueuedRefresh(std::function<void()> done) {
    if (!voiceDirectoryRefreshQueued_) {
        finishVoiceLoad(done);
        return;
    }
    // However many refreshes were asked for during the load, one runs after it.
    voiceDirectoryRefreshQueued_ = false;
    loadVoiceDirectory(true, std::move(done));
}

void VoiceState::loadVoiceProfiles(std::function<void()> done) {
    calls_.add(services_.helper.run(voiceLoaderRequest({QStringLiteral("voice-profiles")}), this,
                                    [this, done = std::move(done)](const HelperResult& result) {
                                        voiceProfilesList.set(result.succeeded()
                                                                  ? lenient_fields::decodeEach<VoiceProfileOption>(result.response().details.value(QStringLiteral("profiles")))
                                                                  : QList<VoiceProfileOption>{});
                                        finishVoiceLoad(done);
                                    }));
}

void VoiceState::appendVoiceProfile(const VoiceProfileOption& profile) {
    QList<VoiceProfileOption> profiles = voiceProfilesList.get();
    profiles.append(profile);
    voiceProfilesList.set(std::move(profiles));
}

void VoiceState::loadRetainedAudio(const QString& sessionId, std::function<void()> done) {
    if (review_.lastReviewSession() != sessionId) {
        finishVoiceLoad(done);
        return;
    }
    retainedAudioChunks.set({});
    const QStringList arguments{QStringLiteral("review-audio-list"), QStringLiteral("--session"), sessionId};
    calls_.add(services_.helper.run(
        voiceLoaderRequest(arguments), this, [this, sessionId, done = std::move(done)](const HelperResult& result) {
            // An answer for a review that was closed or replaced meanwhile belongs to nobody.
            if (!result.wasCancelled() && review_.lastReviewSession() == sessionId) {
                QSet<qint64> chunks;
                if (result.succeeded())
                    if (const JSONArray* items =
                            result.response().details.value(QStringLiteral("chunks")).arrayValue())
                        for (const JSONValue& item : *items)
                            if (std::optional<qint64> chunk = item.intValue()) chunks.insert(*chunk);
                retainedAudioChunks.set(std::move(chunks));
            }
            finishVoiceLoad(done);
        }));
}
