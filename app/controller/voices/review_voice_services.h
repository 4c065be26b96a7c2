#pragma once
// What an open speaker review needs of the voice directory and sample playback, which keep their
// own state: the known voice profiles, the loads the review chains after its own reply, and the
// playback it stops. Every load ends by calling done exactly once, whatever its outcome, and
// never reports a failure (the loader itself decides what a failed load leaves).

#include <QList>
#include <QString>
#include <functional>

#include "models/voices/voice_profile_option.h"

class ReviewVoiceServices {
public:
    virtual ~ReviewVoiceServices() = default;

    virtual QList<VoiceProfileOption> voiceProfiles() const = 0;
    virtual void appendVoiceProfile(const VoiceProfileOption& profile) = 0;
    virtual void loadVoiceProfiles(std::function<void()> done) = 0;
    // Loads the audio chunks the server still holds for the meeting; the loader itself drops an
    // answer that arrives after the review moved to another meeting.
    virtual void loadRetainedAudio(const QString& sessionId, std::function<void()> done) = 0;
    // Empties the retained chunks and forgets the retention days, when a review closes.
    virtual void forgetRetainedAudio() = 0;
    virtual void loadVoiceDirectory(bool refresh, std::function<void()> done) = 0;
    virtual void stopPlayback() = 0;
    virtual void clearPlaybackNote() = 0;
};
