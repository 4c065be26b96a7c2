// Loading the voice directory, the profile list and the open review's retained audio, and playing
// one voice clip at a time: fetching it through the helper, opening it with the app's player,
// deleting the transfer file, and ending the clip on a timer of its length.
#include "controller/voices/voice_state.h"

#include <algorithm>

#include "controller/media/media_transfer_file.h"
#include "models/json/lenient_fields.h"
#include "platform/audio/wav_clip.h"

namespace {

HelperRequest voiceLoaderRequest(QStringList arguments) {
    // No time limit of its own: the helper bounds its server requests.
    return HelperRequest(std::move(arguments), std::nullopt);
}

void finishVoiceLoad(const std::function<void()>& done) {
    if (done) done();
}

QString playbackString(const JSONObject& details, const char* key) {
    return details.value(QLatin1String(key)).stringValue().value_or(QString());
}

QString couldNotPlay(const QString& reason) { return QStringLiteral("Could not play that: ") + reason; }

// The whole clip through the checked descriptor; nothing past the player's bound or when the
// file no longer holds what its check saw.
std::optional<QByteArray> playbackClipBytes(const MediaTransferFile& file) {
    if (file.size() > wavMaxFileBytes) return std::nullopt;
    return file.readAll();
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

QString VoiceState::phraseKey(const QString& voice, qint64 chunkIndex) {
    return voice + QLatin1Char('#') + QString::number(chunkIndex);
}

QString VoiceState::heldSampleKey(const QString& sessionId, qint64 chunkIndex) {
    return QStringLiteral("held:") + sessionId + QLatin1Char('#') + QString::number(chunkIndex);
}

QString VoiceState::mediaTransfersFolder(const QString& homeFolder) {
    return MediaTransferFile::folderPath(homeFolder);
}


void VoiceState::playPhrase(const SpeakerPhrase& phrase, const QString& voice) {
    const std::optional<QString> sessionId = review_.openReviewSession();
    if (!sessionId || !phrase.chunkIndex) return;
    play(phraseKey(voice, *phrase.chunkIndex), voice,
         {QStringLiteral("review-audio"), QStringLiteral("--session"), *sessionId, QStringLiteral("--chunk"),
          QString::number(*phrase.chunkIndex)},
         phraseMissingText);
}

void VoiceState::playHeldSample(const QString& sessionId, qint64 chunkIndex) {
    play(heldSampleKey(sessionId, chunkIndex), QStringLiteral("held:") + sessionId,
         {QStringLiteral("review-audio"), QStringLiteral("--session"), sessionId, QStringLiteral("--ext-chunk"),
          QString::number(chunkIndex)},
         heldSampleMissingText);
}

bool VoiceState::canPlay(const SpeakerPhrase& phrase) const {
    return phrase.chunkIndex && retainedAudioChunks->contains(*phrase.chunkIndex);
}

void VoiceState::stopPlayback() {
    // A fetch in flight is cancelled, which ends its helper child; a file it may have written
    // already is left to the helper's pruning of its transfer folder.
    playbackTask_.cancel();
    playbackTask_ = HelperCall();
    playbackRequestID_.reset();
    if (holdsClip_ && services_.desktop.audioPlayer) services_.desktop.audioPlayer->stop();
    holdsClip_ = false;
    playingVoice.set(std::nullopt);
}

void VoiceState::play(const QString& key, const QString& voice, const QStringList& arguments,
                      const QString& missingText) {
    if (playingVoice.get() == key) {
        stopPlayback();
        return;
    }
    stopPlayback();
    playbackNote.set(std::nullopt);
    playingVoice.set(key);
    const Request request{QUuid::createUuid(), key, voice, missingText};
    playbackRequestID_ = request.id;
    HelperRequest helperRequest(arguments, std::nullopt);
    playbackTask_ = services_.helper.run(helperRequest, this, [this, request](const HelperResult& result) {
        applyPlaybackReply(request, result);
    });
    calls_.add(playbackTask_);
}

bool VoiceState::isCurrent(const Request& request) const {
    return playbackRequestID_ == request.id && playingVoice.get() == request.key;
}

void VoiceState::applyPlaybackReply(const Request& request, const HelperResult& result) {
    if (!result.succeeded()) {
        if (!result.wasCancelled() && isCurrent(request)) endRequest(request, couldNotPlay(result.error().errorDescription()));
        return;
    }
    const JSONObject& details = result.response().details;
    const QString state = playbackString(details, "state");
    const std::optional<QString> path = details.value(QStringLiteral("path")).stringValue();
    const bool ready = state == QLatin1String("ready") && path;
    if (!isCurrent(request)) {
        if (ready) deleteTransfer(*path);
        return;
    }
    if (!ready) {
        endRequest(request, state == QLatin1String("expired")
                                ? request.missingText
                                : QStringLiteral("Audio unavailable (") + state + QStringLiteral(")."));
        return;
    }
    startClip(request, details);
}

void VoiceState::startClip(const Request& request, const JSONObject& details) {
    const QString path = details.value(QStringLiteral("path")).stringValue().value_or(QString());
    AudioPlayer* player = services_.desktop.audioPlayer;
    // A link in the file's place, or anywhere on the way to it, could lead the player or the
    // deletion anywhere: the same guard as every other media transfer, and a reply naming any
    // other file is neither opened nor deleted. The file is opened once: the player gets the bytes
    // read through the descriptor that passed the check and the deletion goes through it too, so a
    // file swapped in under the name afterwards is never played.
    FolderResult<std::shared_ptr<MediaTransferFile>> opened =
        MediaTransferFile::open(services_.installation.homeFolder, path);
    const auto* file = std::get_if<std::shared_ptr<MediaTransferFile>>(&opened);
    if (!file) {
        endRequest(request, couldNotPlay(outsideTransfersText));
        return;
    }
    if (!player) {
        endRequest(request, couldNotPlay(noAudioPlayerText));
        return;
    }
    const std::optional<QByteArray> clip = playbackClipBytes(**file);
    if (!clip) {
        endRequest(request, couldNotPlay(unreadableClipText));
        return;
    }
    if (std::optional<QString> failure = player->open(*clip)) {
        // The file stays for the helper's own pruning of its folder.
        endRequest(request, couldNotPlay(*failure));
        return;
    }
    holdsClip_ = true;
    player->play();
    if (std::optional<QString> note = playedRawNote(details))
        playbackNote.set(PlaybackNote{request.key, request.voice, *note});
    const double seconds = std::max(shortestPlaySeconds, player->duration());
    services_.timers.schedule(seconds, this, [this, request] { clipEnded(request); });
    // The player holds the whole clip in memory.
    (*file)->remove();
}

std::optional<QString> VoiceState::playedRawNote(const JSONObject& details) const {
    const QString bypass = playbackString(details, "playbackBypass");
    if (bypass == QLatin1String("live_recording")) return QStringLiteral("Played raw to protect the active meeting.");
    if (bypass == QLatin1String("cleanup_busy"))
        return QStringLiteral("Played raw because another cleanup was already running.");
    if (playbackString(details, "playbackMode") == QLatin1String("raw") &&
        core_.status->adaptiveAudioCleanupEnabled == true)
        return QStringLiteral("Adaptive cleanup fell back safely to raw audio.");
    return std::nullopt;
}

void VoiceState::endRequest(const Request& request, const QString& text) {
    playbackNote.set(PlaybackNote{request.key, request.voice, text});
    playingVoice.set(std::nullopt);
    playbackRequestID_.reset();
}

void VoiceState::deleteTransfer(const QString& path) const {
    // A failed deletion is left to the helper's pruning.
    FolderResult<std::shared_ptr<MediaTransferFile>> opened =
        MediaTransferFile::open(services_.installation.homeFolder, path);
    if (auto* file = std::get_if<std::shared_ptr<MediaTransferFile>>(&opened)) (*file)->remove();
}

void VoiceState::clipEnded(const Request& request) {
    if (!isCurrent(request)) return;
    // The sound has run its length; the player is let go without a stop.
    holdsClip_ = false;
    playingVoice.set(std::nullopt);
    playbackRequestID_.reset();
}
