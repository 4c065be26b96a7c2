#pragma once
// What the app knows about enrolled voices and the one clip it plays: the voice directory with its
// loading, error and route state, the plain profile list, the audio chunks the open speaker review
// can still play, and sample playback. Playback fetches each clip through the helper into its
// media-transfer folder, opens it with the app's one audio player and deletes it at once; only a
// regular file directly in that folder is ever opened or deleted. Every late answer, player and
// timer checks the request it belongs to before it changes anything. Main thread only.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/model_state.h"
#include "controller/voices/review_voice_services.h"
#include "models/voices/speaker_review.h"
#include "models/voices/voice_directory_person.h"
#include "models/voices/voice_profile_option.h"

// One line of feedback about the clip with this key and voice label.
struct PlaybackNote {
    QString key;
    QString voice;
    QString text;
    friend bool operator==(const PlaybackNote&, const PlaybackNote&) = default;
};

// What playback and the retained-audio guard read of the speaker review: the meeting being opened
// or shown, and the session of the review that is open.
struct ReviewSessionReader {
    std::function<std::optional<QString>()> lastReviewSession;
    std::function<std::optional<QString>()> openReviewSession;
};

class VoiceState final : public ModelState, public ReviewVoiceServices {
public:
    static inline const QString routeAbsentText = QStringLiteral(
        "Update the Kiv server to add cross-meeting voice history. Training sample counts are still available.");
    // The directory and the profile list both unknown to the server, which then answers "not_found".
    static inline const QString routesMissingText =
        QStringLiteral("This Kiv server has no voice directory. Update the Kiv server, then try again.");
    static inline const QString noVoicesText = QStringLiteral(
        "No voice profiles are enrolled yet. Name a held voice under Samples to review, or say \"enroll my "
        "voice\" on the glasses to record a 30-second sample. Until then every speaker is labelled Ext.");
    static inline const QString phraseMissingText = QStringLiteral("That segment's audio is no longer held.");
    static inline const QString heldSampleMissingText = QStringLiteral("That sample is no longer held.");
    static inline const QString outsideTransfersText =
        QStringLiteral("the helper named a file outside its media transfer folder.");
    static inline const QString noAudioPlayerText = QStringLiteral("this build has no audio output.");
    static inline const QString unreadableClipText = QStringLiteral("the clip's file could not be read.");
    // A clip shorter than this still shows as playing this long.
    static constexpr double shortestPlaySeconds = 0.2;

    VoiceState(const ControllerServices& services, CoreState& core, ReviewSessionReader review,
               QObject* parent = nullptr);
    ~VoiceState() override;

    Published<QList<VoiceDirectoryPerson>> voiceDirectory{*this, {}};
    Published<bool> voiceDirectoryLoading{*this, false};
    // A failure text (with voiceDirectoryLoadFailed) or a notice (route absent, nobody enrolled).
    Published<std::optional<QString>> voiceDirectoryError{*this, std::nullopt};
    Published<bool> voiceDirectoryLoadFailed{*this, false};
    // Absent until the first successful load; false when the server lacks the directory route.
    Published<std::optional<bool>> voiceDirectoryRouteAvailable{*this, std::nullopt};
    Published<qint64> voiceDirectoryUnresolvedMeetings{*this, 0};
    Published<qint64> voiceDirectoryUnresolvedSegments{*this, 0};
    Published<QList<VoiceProfileOption>> voiceProfilesList{*this, {}};
    Published<QSet<qint64>> retainedAudioChunks{*this, {}};

    // The key of the clip being fetched or played.
    Published<std::optional<QString>> playingVoice{*this, std::nullopt};
    Published<std::optional<PlaybackNote>> playbackNote{*this, std::nullopt};

    // A refresh asked for while a load runs is queued and runs once afterwards; a plain load asked
    // for then is dropped. done runs once this call's work (and a queued refresh it ran) ends.
    void loadVoiceDirectory(bool refresh, std::function<void()> done) override;
    void loadVoiceDirectory(bool refresh = false) { loadVoiceDirectory(refresh, {}); }
    // A failure empties the list; the last of two overlapping loads decides it.
    void loadVoiceProfiles(std::function<void()> done) override;
    // Dropped unless the meeting is still the review's when asked and when answered.
    void loadRetainedAudio(const QString& sessionId, std::function<void()> done) override;
    void forgetRetainedAudio() override { retainedAudioChunks.set({}); }
    QList<VoiceProfileOption> voiceProfiles() const override { return voiceProfilesList.get(); }
    void appendVoiceProfile(const VoiceProfileOption& profile) override;

    // The same key again stops its clip (the note stays); another key switches to that clip.
    void play(const QString& key, const QString& voice, const QStringList& arguments, const QString& missingText);
    // Nothing without an open review or for a phrase without a chunk.
    void playPhrase(const SpeakerPhrase& phrase, const QString& voice);
    void playHeldSample(const QString& sessionId, qint64 chunkIndex);
    bool canPlay(const SpeakerPhrase& phrase) const;
    // Ends the request and silences the player; the note stays.
    void stopPlayback() override;
    void clearPlaybackNote() override { playbackNote.set(std::nullopt); }

    static QString phraseKey(const QString& voice, qint64 chunkIndex);
    static QString heldSampleKey(const QString& sessionId, qint64 chunkIndex);
    // The folder the helper leaves fetched clips in, under the home folder.
    static QString mediaTransfersFolder(const QString& homeFolder);

private:
    struct Request {
        QUuid id;
        QString key;
        QString voice;
        QString missingText;
    };

    void finishDirectoryLoad(const HelperResult& result);
    void applyDirectory(const HelperResponse& response);
    void runQueuedRefresh(std::function<void()> done);

    bool isCurrent(const Request& request) const;
    void applyPlaybackReply(const Request& request, const HelperResult& result);
    void startClip(const Request& request, const JSONObject& details);
    std::optional<QString> playedRawNote(const JSONObject& details) const;
    void endRequest(const Request& request, const QString& text);
    void deleteTransfer(const QString& path) const;
    void clipEnded(const Request& request);

    const ControllerServices& services_;
    CoreState& core_;
    ReviewSessionReader review_;
    bool voiceDirectoryRefreshQueued_ = false;
    std::optional<QUuid> playbackRequestID_;
    // The clip's fetch while it runs; a stop or another clip cancels it.
    HelperCall playbackTask_;
    bool holdsClip_ = false;
    HelperCallGroup calls_;
};
