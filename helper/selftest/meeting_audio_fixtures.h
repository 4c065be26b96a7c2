#pragma once
// The meeting audio checks' shared fixtures: one fixed now, a live capture whose last chunk lies
// a given number of seconds before it, a phone heartbeat received a given number of seconds before
// it, and the client diagnostics lines the heartbeat selection and the watch read.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "meetings/meeting_audio_inputs.h"

// 2026-09-14 15:33:20 UTC.
SessionTime meetingAudioFixedNow();

MeetingAudioLiveSession audioSession(double age);

struct AudioBeatInputs {
    std::string state = "recording_continuous";
    std::optional<bool> mic = true;
    std::optional<bool> paused = false;
    std::optional<std::string> reason{};
    std::optional<std::string> phase = "tick";
    std::optional<std::int64_t> pending{};
    std::optional<std::int64_t> pendingAtLastChunk{};
};

// Always "hidden", as a phone in a pocket reports.
MeetingAudioHeartbeat audioBeat(double age, const AudioBeatInputs& inputs = {});

// The verdict's "state" for a capture silent for `sessionAge` and the heartbeat; nothing when the
// capture is not listed or the state is not text.
std::optional<std::string> audioVerdictState(double sessionAge, const std::optional<MeetingAudioHeartbeat>& heartbeat);

// Seven diagnostics lines: four heartbeats of capture "a" out of receive order, one of another
// capture, an event that only mentions a heartbeat, and a line that is not JSON.
const std::vector<std::string>& meetingAudioDiagnosticsLines();

// The heartbeats the reduction selects from `lines` for the captures of `lastChunkAt`.
std::map<std::string, MeetingAudioHeartbeat> meetingAudioHeartbeatsFromLines(
    const std::vector<std::string>& lines, const std::map<std::string, SessionTime>& lastChunkAt);
