// Playing one voice clip at a time: fetching it through the helper, opening it with the app's
// player, deleting the transfer file, and ending the clip on a timer of its length.
#include <algorithm>

#include "controller/media_transfer_file.h"
#include "controller/voice_state.h"

namespace {

QString playbackString(const JSONObject& details, const char* key) {
    return details.value(QLatin1String(key)).stringValue().value_or(QString());
}

QString couldNotPlay(const QString& reason) { return QStringLiteral("Could not play that: ") + reason; }

}  // namespace

QString VoiceState::phraseKey(const QString& voice, qint64 chunkIndex) {
    return voice + QLatin1Char('#') + QString::number(chunkIndex);
}

QString VoiceState::heldSampleKey(const QString& sessionId, qint64 chunkIndex) {
    return QStringLiteral("held:") + sessionId + QLatin1Char('#') + QString::number(chunkIndex);
}

QString VoiceState::mediaTransfersFolder(const QString& homeFolder) {
    return MediaTransferFile::folderPath(homeFolder);
}

bool VoiceState::isMediaTransferFile(const QString& path, const QString& homeFolder) {
    // A link in the file's place, or anywhere on the way to it, could lead the player or the
    // deletion anywhere: the same guard as every other media transfer.
    return std::holds_alternative<std::shared_ptr<MediaTransferFile>>(MediaTransferFile::open(homeFolder, path));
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
    // A fetch in flight is left to finish, so that the file it may already have written is deleted
    // when its now stale answer arrives instead of lingering with meeting audio in it.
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
    HelperRequest helperRequest;
    helperRequest.arguments = arguments;
    calls_.add(services_.helper.run(helperRequest, this, [this, request](const HelperResult& result) {
        applyPlaybackReply(request, result);
    }));
}

bool VoiceState::isCurrent(const Request& request) const {
    return playbackRequestID_ == request.id && playingVoice.get() == request.key;
}

void VoiceState::applyPlaybackReply(const Request& request, const HelperResult& result) {
    if (!result.succeeded()) {
        if (isCurrent(request)) endRequest(request, couldNotPlay(result.error().errorDescription()));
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
    // A reply naming any other file is neither opened nor deleted.
    if (!isMediaTransferFile(path, services_.installation.homeFolder)) {
        endRequest(request, couldNotPlay(outsideTransfersText));
        return;
    }
    if (!player) {
        endRequest(request, couldNotPlay(noAudioPlayerText));
        return;
    }
    if (std::optional<QString> failure = player->open(path)) {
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
    deleteTransfer(path);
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
