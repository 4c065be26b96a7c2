// Playing one voice clip at a time: fetching it through the helper, opening it with the app's
// player, deleting the transfer file, and ending the clip on a timer of its length.
#include <algorithm>

#include "controller/media/media_transfer_file.h"
#include "controller/voices/voice_state.h"
#include "platform/wav_clip.h"

namespace {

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
