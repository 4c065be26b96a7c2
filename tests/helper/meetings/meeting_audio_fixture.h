#pragma once
// The glasses server's data folder as the meeting audio watch reads it, built by tests: live
// capture files in "active-sessions" and heartbeat lines of the client diagnostics log. Times are
// epoch milliseconds, as the server writes them.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "sessions/rows/session_time_texts.h"
#include "support/test_files.h"

inline SessionTime meetingAudioTime(std::int64_t epochMillis) {
    return SessionTime(std::chrono::milliseconds(epochMillis));
}

inline std::int64_t meetingAudioMillis(SessionTime time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// One live capture file, "<name>.json" in "active-sessions".
inline void writeMeetingCapture(const std::filesystem::path& dataDir, const std::string& name,
                                const nlohmann::json& capture) {
    writeFile(dataDir / "active-sessions" / (name + ".json"), capture.dump());
}

// One diagnostics log line (with its line feed) of a phone heartbeat.
inline std::string meetingHeartbeatLine(const std::string& sessionId, std::int64_t receivedMillis,
                                        const nlohmann::json& data = nlohmann::json::object()) {
    return nlohmann::json{{"event", "heartbeat"}, {"sessionId", sessionId}, {"server_received", receivedMillis},
                          {"data", data}}
               .dump() +
           "\n";
}
