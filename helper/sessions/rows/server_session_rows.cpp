/*
 * Builds session rows from server records and maps live state to row words.
 * agentSessionRowProjection fills a row with defaults, adds the fields serverStateProjection
 * finds, and leaves the final result to readSessionRow. The two state functions stand apart from
 * that path and work from their arguments alone.
 */
#include "sessions/rows/server_session_rows.h"

#include "json/reply_members.h"
#include "sessions/rows/session_row_reader.h"

std::optional<SessionRow> agentSessionRowProjection(const nlohmann::json& record) {
    const auto sessionId = stringMember(&record, "session_id");
    if (!sessionId || sessionId->empty()) return std::nullopt;
    const bool alive = boolMember(&record, "alive").value_or(false);
    auto text = [&](std::string_view key, const char* fallback) {
        return stringMember(&record, key).value_or(fallback);
    };
    SessionRow row{
        {"id", *sessionId},
        {"provider", text("provider", "claude")},
        {"name", text("display_label", "")},
        {"workspace", text("project", "")},
        {"state", text("state", "recent")},
        {"status", ""},
        {"waitingFor", ""},
        {"alive", alive},
        {"reachable", alive},
        {"createdAt", text("created", "")},
        {"updatedAt", text("modified", "")},
        {"pinned", boolMember(&record, "pinned").value_or(false)},
        {"discussion_summary", text("discussion_summary", "")},
    };
    // None of the eight state names is a key set above, so this adds fields and replaces none; it
    // comes first so that readSessionRow sees them.
    row.update(serverStateProjection(record));
    return readSessionRow(row);
}

// Values are copied with whatever JSON type they have, and a field absent under both names gets no
// key.
nlohmann::json serverStateProjection(const nlohmann::json& record) {
    nlohmann::json projected = nlohmann::json::object();
    for (const auto& [wire, key] : serverStateKeys) {
        if (const auto* value = anyMember(&record, wire)) {
            projected[key] = *value;
        } else if (const auto* value = anyMember(&record, key)) {
            projected[key] = *value;
        }
    }
    return projected;
}

std::optional<std::string> sessionStateFromServer(std::string_view agentState, std::string_view stateSource) {
    if (stateSource != "hook" && stateSource != "registry") return std::nullopt;
    if (agentState == "running") return "running";
    if (agentState == "waiting") return "waiting";
    if (agentState == "idle") return "recent";
    if (agentState == "ended") return "stale";
    if (agentState == "failed") return "error";
    return std::nullopt;
}

std::string claudePeerState(bool alive, std::string_view status, std::string_view waitingFor,
                            std::string_view lastActiveAt, SessionTime now) {
    // Liveness is tested first, so a dead peer with a pending wait is still "stale".
    if (!alive) return "stale";
    if (!waitingFor.empty() || status == "waiting") return "waiting";
    const auto lastActive = parseISODate(lastActiveAt);
    // Without a readable activity time, a live peer counts as working.
    if (!lastActive) return "running";
    // The limit itself is inside the window: 180 seconds gives "running", 181 gives "recent".
    return secondsBetween(*lastActive, now) > petWorkingMaxAge ? "recent" : "running";
}
