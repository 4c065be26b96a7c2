#pragma once
// What the meeting audio watch reads straight from the glasses server's data folder, without asking
// the server: the live captures in "active-sessions" and the phone heartbeats at the end of the
// client diagnostics log (and of its rotated predecessor). The server writes these files while they
// are read; a file, line or field that cannot be read counts as absent, so nothing here fails.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sessions/rows/session_time_texts.h"
#include "text/fixed_words.h"

// Seconds without a new chunk after which a capture no longer counts as reaching this machine.
inline constexpr double meetingAudioSilenceAlertSeconds = 60;
// The oldest a heartbeat may be and still prove the phone is up.
inline constexpr double meetingAudioHeartbeatFreshSeconds = 180;
// How long after the last chunk a heartbeat must arrive to prove anything about the silence.
inline constexpr double meetingAudioHeartbeatLeadSeconds = 30;
// Growth of the phone's upload queue since the last chunk that reads as recorded but delayed.
inline constexpr std::int64_t meetingAudioPendingRise = 2;
// Seconds of silence on both channels after which a capture is stranded and no longer listed.
inline constexpr double meetingAudioForgetSeconds = 1800;
// Bytes read from the end of the diagnostics logs in all: the log is never read whole.
inline constexpr std::int64_t meetingAudioDiagTailBytes = 2'097'152;
// Phone audio states that count as capturing.
inline constexpr FixedWords meetingAudioCapturingStates{"recording_continuous", "recording"};

struct MeetingAudioLiveSession {
    std::string sessionId;
    // When the capture's last audio chunk arrived (the capture's last activity).
    SessionTime lastChunkAt;
    std::int64_t chunks = 0;
    std::optional<SessionTime> startedAt;

    bool operator==(const MeetingAudioLiveSession&) const = default;
};

// One phone heartbeat of a live capture, as the glasses server received it.
struct MeetingAudioHeartbeat {
    SessionTime receivedAt;
    std::optional<std::string> audioState;
    std::optional<bool> micEnabled;
    std::optional<bool> capturePaused;
    std::optional<std::string> capturePauseReason;
    // "stop" once the user ended the meeting on the phone.
    std::optional<std::string> phase;
    // The phone's upload queue length.
    std::optional<std::int64_t> pendingCount;
    // The queue length around the capture's last chunk: the baseline its growth is measured from.
    std::optional<std::int64_t> pendingAtLastChunk;
    std::optional<std::string> visibilityState;
    std::optional<std::string> bridgeProbe;
    std::optional<double> frameAgeMs;
    std::optional<bool> glassesConnected;

    bool operator==(const MeetingAudioHeartbeat&) const = default;
};

// The captures of the ".json" files in "active-sessions" with a non-empty `sessionId` and a readable
// `lastActivityAt`, the latest last chunk first; none when the folder cannot be listed.
std::vector<MeetingAudioLiveSession> meetingAudioLiveSessions(const std::filesystem::path& dataDir);

// Visits the complete lines of the last `maxBytes` bytes of "client-diagnostics.jsonl", oldest
// first. While the current log is shorter than the budget, the rest of the budget is spent on the
// end of the rotated "client-diagnostics.jsonl.1" first, so that heartbeats stay visible right after
// a rotation. The lines are handed over one at a time: the log's tail is never held whole.
void meetingAudioDiagLines(const std::filesystem::path& dataDir, const std::function<void(std::string_view)>& visit,
                           std::int64_t maxBytes = meetingAudioDiagTailBytes);

// The newest heartbeat (by the server's receive time, not line order) of each capture named in
// `lastChunkAt`, with its queue baseline: the queue of the newest heartbeat received at or before
// the last chunk, else of the earliest one after it. Lines are added in log order.
class MeetingAudioHeartbeatReduction {
public:
    explicit MeetingAudioHeartbeatReduction(std::map<std::string, SessionTime> lastChunkAt);

    void addLine(std::string_view line);
    // Only session ids of `lastChunkAt` appear.
    std::map<std::string, MeetingAudioHeartbeat> heartbeats() const;

private:
    // A heartbeat line kept whole with its receive time: of the thousands a log holds, only the
    // few kept to the end are read past their session and time.
    struct StampedLine {
        SessionTime receivedAt;
        std::string line;
    };
    static MeetingAudioHeartbeat heartbeatOf(const StampedLine& stamped);

    std::map<std::string, SessionTime> lastChunkAt_;
    // Each capture's id between double quotes, as a line without escapes must spell it.
    std::vector<std::string> quotedSessionIds_;
    std::map<std::string, StampedLine> newest_;
    std::map<std::string, StampedLine> baselineBefore_;
    std::map<std::string, StampedLine> baselineAfter_;
};
