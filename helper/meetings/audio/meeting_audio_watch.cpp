#include "meetings/audio/meeting_audio_watch.h"

#include <cmath>
#include <map>

#include "frame/kiv_control_helper.h"
#include "settings/glasses_data_dir.h"

using nlohmann::json;

namespace {

// Whole seconds, rounded down, of a non-negative span.
std::int64_t meetingAudioWholeSeconds(double seconds) { return static_cast<std::int64_t>(std::floor(seconds)); }

// The phone's frame age in whole seconds, rounded toward negative infinity; nothing when it does
// not fit a 64-bit count.
std::optional<std::int64_t> meetingAudioFrameAgeSeconds(double frameAgeMs) {
    const double seconds = std::floor(frameAgeMs / 1000);
    if (!std::isfinite(seconds) || seconds < -9.2e18 || seconds > 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(seconds);
}

// Whether the phone's upload queue grew by the delivery-delay rise since the last chunk; not
// without both counts. The growth is taken unsigned, where no pair of 64-bit counts overflows.
bool meetingAudioQueueRose(const MeetingAudioHeartbeat& heartbeat) {
    if (!heartbeat.pendingCount || !heartbeat.pendingAtLastChunk) return false;
    const std::int64_t now = *heartbeat.pendingCount;
    const std::int64_t baseline = *heartbeat.pendingAtLastChunk;
    return now >= baseline &&
           static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(baseline) >=
               static_cast<std::uint64_t>(meetingAudioPendingRise);
}

// The state of a capture silent for the alert window, judged by its newest heartbeat.
const char* meetingAudioSilentState(const std::optional<MeetingAudioHeartbeat>& heartbeat, double heartbeatAge,
                                    const MeetingAudioLiveSession& session) {
    const bool fresh = heartbeatAge <= meetingAudioHeartbeatFreshSeconds;
    // A heartbeat from around the time the audio stopped proves nothing about the phone since.
    const bool leads = heartbeat && secondsBetween(session.lastChunkAt, heartbeat->receivedAt) >=
                                        meetingAudioHeartbeatLeadSeconds;
    if (!(fresh && leads)) return "phone_quiet";
    if (!heartbeat->audioState || !meetingAudioCapturingStates.contains(*heartbeat->audioState)) return "ending";
    if (heartbeat->capturePaused == true) return "paused";
    if (heartbeat->micEnabled == false) return "ending";
    if (meetingAudioQueueRose(*heartbeat)) return "delayed";
    return "stopped";
}

void addHeartbeatFields(json& row, const MeetingAudioHeartbeat& heartbeat, double heartbeatAge, const std::string& state) {
    row["heartbeatAgeSeconds"] = meetingAudioWholeSeconds(heartbeatAge);
    if (state == "paused" && heartbeat.capturePauseReason) row["pauseReason"] = *heartbeat.capturePauseReason;
    if (heartbeat.pendingCount) row["pendingCount"] = *heartbeat.pendingCount;
    if (heartbeat.visibilityState) row["visibilityState"] = *heartbeat.visibilityState;
    if (heartbeat.bridgeProbe) row["bridgeProbe"] = *heartbeat.bridgeProbe;
    if (heartbeat.frameAgeMs) {
        if (const auto seconds = meetingAudioFrameAgeSeconds(*heartbeat.frameAgeMs)) row["frameAgeSeconds"] = *seconds;
    }
    if (heartbeat.glassesConnected) row["glassesConnected"] = *heartbeat.glassesConnected;
}

}  // namespace

std::optional<json> meetingAudioVerdict(const MeetingAudioLiveSession& session,
                                        const std::optional<MeetingAudioHeartbeat>& heartbeat, SessionTime now) {
    const double silence = std::max(0.0, secondsBetween(session.lastChunkAt, now));
    // Without a heartbeat its age counts as infinite.
    const double heartbeatAge =
        heartbeat ? std::max(0.0, secondsBetween(heartbeat->receivedAt, now)) : HUGE_VAL;
    // Silent on both channels this long: the capture is stranded, not live.
    if (silence >= meetingAudioForgetSeconds && heartbeatAge >= meetingAudioForgetSeconds) return std::nullopt;
    // The phone ended the meeting; inside the alert window its last audio still reads as reaching.
    if (silence >= meetingAudioSilenceAlertSeconds && heartbeat && heartbeat->phase == "stop") return std::nullopt;

    const std::string state =
        silence < meetingAudioSilenceAlertSeconds ? "reaching" : meetingAudioSilentState(heartbeat, heartbeatAge, session);
    json row{{"sessionId", session.sessionId},
             {"state", state},
             {"alert", state == "stopped" || state == "paused"},
             {"silenceSeconds", meetingAudioWholeSeconds(silence)},
             {"lastChunkAt", isoString(session.lastChunkAt)},
             {"chunks", session.chunks}};
    if (session.startedAt) row["startedAt"] = isoString(*session.startedAt);
    if (heartbeat) addHeartbeatFields(row, *heartbeat, heartbeatAge, state);
    return row;
}

json meetingAudioWatch(const std::filesystem::path& dataDir, SessionTime now) {
    json rows = json::array();
    const std::vector<MeetingAudioLiveSession> sessions = meetingAudioLiveSessions(dataDir);
    if (sessions.empty()) return rows;
    std::map<std::string, SessionTime> lastChunkAt;
    for (const MeetingAudioLiveSession& session : sessions) {
        // Two files of one capture: the later last chunk is the one its heartbeats are weighed against.
        const auto [stored, added] = lastChunkAt.emplace(session.sessionId, session.lastChunkAt);
        if (!added && stored->second < session.lastChunkAt) stored->second = session.lastChunkAt;
    }
    MeetingAudioHeartbeatReduction reduction(std::move(lastChunkAt));
    meetingAudioDiagLines(dataDir, [&](std::string_view line) { reduction.addLine(line); });
    const auto heartbeats = reduction.heartbeats();
    for (const MeetingAudioLiveSession& session : sessions) {
        const auto found = heartbeats.find(session.sessionId);
        const auto heartbeat = found == heartbeats.end() ? std::nullopt : std::optional(found->second);
        if (auto row = meetingAudioVerdict(session, heartbeat, now)) rows.push_back(std::move(*row));
    }
    return rows;
}

void emitMeetingAudioWatch(const KivControlHelper& helper) {
    const json rows = meetingAudioWatch(glassesDataDir(helper), helper.clock().now());
    std::int64_t alerts = 0;
    for (const json& row : rows) {
        if (row.value("alert", json()) == true) alerts += 1;
    }
    const char* message = alerts > 0      ? "Meeting audio stopped reaching this Mac"
                          : rows.empty() ? "No live meeting"
                                         : "Meeting audio reaching this Mac";
    helper.emit(true, message, {{"sessions", rows}, {"alerts", alerts}});
}
