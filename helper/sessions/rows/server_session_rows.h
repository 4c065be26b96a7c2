#pragma once
// The server's view of coding sessions turned into the helper's session rows and state words:
// agent-session records, the eight live-state fields, and the state of a live Claude peer.

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "sessions/rows/session_time_texts.h"

// A session row: one JSON object with text keys.
using SessionRow = nlohmann::json;

// How long after its last activity a live Claude session still counts as working.
inline constexpr double petWorkingMaxAge = 180;

struct ServerStateKey {
    const char* wire;
    const char* key;
};

inline constexpr std::array<ServerStateKey, 8> serverStateKeys{{
    {"agent_state", "agentState"},
    {"state_source", "stateSource"},
    {"state_since", "stateSince"},
    {"waiting_kind", "waitingKind"},
    {"waiting_detail", "waitingDetail"},
    {"failure", "failure"},
    {"last_reply", "lastReply"},
    {"queued_turns", "queuedTurns"},
}};

// One record of the server's agent-session list as a row, read by `readSessionRow`; nothing
// without a session_id that is a session id.
std::optional<SessionRow> agentSessionRowProjection(const nlohmann::json& record);
// The state fields the record carries (wire name first, else row name), under their row names.
nlohmann::json serverStateProjection(const nlohmann::json& record);
// The row state of a server state, taken only when it came from a hook or the registry.
std::optional<std::string> sessionStateFromServer(std::string_view agentState, std::string_view stateSource);
// "stale" when dead, "waiting" on a wait, "recent" past the working window, else "running".
std::string claudePeerState(bool alive, std::string_view status, std::string_view waitingFor,
                            std::string_view lastActiveAt, SessionTime now);
