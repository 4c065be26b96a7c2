#pragma once
// "meeting-audio-watch": for every live phone meeting capture, whether its audio still reaches this
// machine and, if not, why. Two independent channels are weighed: audio chunks (the capture's last
// chunk) and phone heartbeats (their receive time). Silence alone never alerts: a fresh heartbeat
// that arrived well after the last chunk must prove the phone is up, capturing, and not merely
// delivering late. The verdict and the watch depend only on their inputs and the given time.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "meetings/audio/meeting_audio_inputs.h"

class KivControlHelper;

// The capture's row ("reaching", "phone_quiet", "paused", "ending", "delayed" or "stopped", alerting
// only when stopped or paused), or nothing when the capture is not to be listed: silent on both
// channels for the forget window, or ended on the phone and silent for the alert window.
std::optional<nlohmann::json> meetingAudioVerdict(const MeetingAudioLiveSession& session,
                                                  const std::optional<MeetingAudioHeartbeat>& heartbeat,
                                                  SessionTime now);

// The rows of every listed live capture in `dataDir`, the latest last chunk first. The diagnostics
// log is read only when some capture is live.
nlohmann::json meetingAudioWatch(const std::filesystem::path& dataDir, SessionTime now);

// The handler: reads the glasses data folder, never the server, and always replies ok.
void emitMeetingAudioWatch(const KivControlHelper& helper);
