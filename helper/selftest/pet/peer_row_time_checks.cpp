// A live Claude peer's times reach its session row as dates whether the server sends epoch
// milliseconds (newer servers) or ISO text (older ones, passed through unchanged).

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "json/reply_members.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/live/peer_rows.h"
#include "sessions/rows/session_time_texts.h"

using nlohmann::json;

namespace {

// The member must be text that parses as an ISO date, so an epoch value left as a JSON number
// fails, as does a missing row or key.
bool peerRowTimeIsDate(const std::optional<SessionRow>& row, std::string_view key) {
    if (!row) return false;
    const std::optional<std::string> text = stringMember(&*row, key);
    return text && parseISODate(*text).has_value();
}

}  // namespace

void peerRowTimeChecks(SelfTestRun& run) {
    // Both times are whole numbers in milliseconds: 1789339147841 is 2026-09-13 at 22:39:07.841
    // UTC. The null status shows that a peer without a registry status must still give a row.
    const json peer = json::parse(R"({"id":"3ae96fe1","alive":true,"reachable":true,"status":null,
        "lastActiveAt":1789339147841,"startedAt":1789339147429})");
    // The row is optional, and peerRowTimeIsDate handles an empty one, so a refused peer fails
    // both checks below.
    const std::optional<SessionRow> row = claudePeerProjection(peer, std::chrono::system_clock::now());
    {
        const std::string message = "a server epoch-millisecond lastActiveAt reaches the peer row as a date";
        run.expect([&] { return peerRowTimeIsDate(row, "updatedAt"); }, message);
    }
    {
        const std::string message = "a server epoch-millisecond startedAt reaches the peer row as a date";
        run.expect([&] { return peerRowTimeIsDate(row, "createdAt"); }, message);
    }
    {
        const std::string message = "an older server's ISO peer time passes through unchanged";
        const json peerTime = "2026-09-14T02:58:40Z";
        // The text must come back character for character, without added milliseconds or any other
        // reformatting.
        run.expect([&] { return peerTimeISO(&peerTime) == "2026-09-14T02:58:40Z"; }, message);
    }
}
