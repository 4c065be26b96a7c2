// The coding-session index counts the sessions it leaves out by reason from its records alone (no
// transcript opened), and the session list cache keeps its rows and counts through the file in the
// test home's support folder while it is at most 7 days old.

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/kiv_control_helper.h"
#include "files/durable_write.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "sessions/rows/dropped_counts.h"
#include "sessions/rows/server_session_rows.h"
#include "sessions/discovery/session_index.h"
#include "sessions/discovery/session_list_cache.h"

using nlohmann::json;

namespace {

// Feeds the index five hand-made records and one set of limits, tuned so that each drop reason
// comes out at exactly one. It then builds a cache payload, writes it to the support folder and
// reads it back. One clock reading dates the records, the cached row, the payload and the first
// read, so ages are exact. The write has to come before the read, and the last check reuses the
// same file with a later time instead of writing an aged one.
constexpr const char* kCacheCheckWorkspace = "KC";

SessionTime cacheCheckSecondsBefore(SessionTime now, int seconds) { return now - std::chrono::seconds(seconds); }

// A key that is absent fails the check, so a reason missing from the counts is not mistaken for a
// count of zero.
bool cacheCheckDroppedCountIs(const DroppedCounts& counts, const char* key, std::int64_t expected) {
    const auto count = counts.find(key);
    return count != counts.end() && count->second == expected;
}

}  // namespace

void sessionIndexDropAndListCacheChecks(SelfTestRun& run) {
    KivControlHelper& helper = run.helper();
    const SessionTime now = helper.clock().now();

    // Ages are in seconds: "old" is 8 days back and "old-pin" 30 days back but pinned, so only
    // "old" counts under age. "huge" is 33 MiB and the newest "cursor" row.
    const std::vector<AgentSessionIndexRecord> records = {
        {"old", "claude", kCacheCheckWorkspace, cacheCheckSecondsBefore(now, 691200), 100, false},
        {"old-pin", "claude", kCacheCheckWorkspace, cacheCheckSecondsBefore(now, 2592000), 100, true},
        {"fresh-a", "cursor", kCacheCheckWorkspace, cacheCheckSecondsBefore(now, 3600), 100, false},
        {"fresh-b", "cursor", kCacheCheckWorkspace, cacheCheckSecondsBefore(now, 7200), 100, false},
        {"huge", "cursor", kCacheCheckWorkspace, cacheCheckSecondsBefore(now, 60), 34603008, false},
    };
    // The window is 7 days, the size cap 32 MiB, and one row is allowed per provider. "fresh-a"
    // and "fresh-b" compete for the one "cursor" place, which gives a limit count of 1. If "huge"
    // also competed instead of going out by size, that count would be 2.
    const DroppedCounts dropped = agentSessionIndexDropped(
        records, now,
        SelectionLimits{.window = 604800.0, .perProviderLimit = 1, .listLimit = 80, .maxFileBytes = 33554432});
    {
        const std::string message = "index dropped.age counts old unpinned rows without opening a body";
        run.expect([&] { return cacheCheckDroppedCountIs(dropped, "age", 1); }, message);
    }
    {
        const std::string message = "index dropped.limit counts over-cap rows without opening a body";
        run.expect([&] { return cacheCheckDroppedCountIs(dropped, "limit", 1); }, message);
    }
    {
        const std::string message = "index dropped.oversized uses size, not transcript bytes";
        run.expect([&] { return cacheCheckDroppedCountIs(dropped, "oversized", 1); }, message);
    }

    const auto cacheFile = helper.paths().support() / sessionListCacheName;
    helper.ensureDirectories();
    const SessionRow cachedRow = {{"id", "cached-1"},
                                  {"provider", "cursor"},
                                  {"name", "Cached row"},
                                  {"workspace", kCacheCheckWorkspace},
                                  {"state", "recent"},
                                  {"status", ""},
                                  {"waitingFor", ""},
                                  {"alive", false},
                                  {"reachable", false},
                                  {"createdAt", isoString(now)},
                                  {"updatedAt", isoString(now)},
                                  {"pinned", false},
                                  {"discussion_summary", ""}};
    // The counts 1691 and 88 have nothing to do with the single row, so a count worked out again
    // from the rows could not pass for the stored one.
    const json cache = sessionListCachePayload(
        {cachedRow}, DroppedCounts{{"age", 1691}, {"limit", 88}, {"oversized", 0}}, true, "", false, now);
    atomicWriteData(cache.dump(), cacheFile, 0600);
    const std::optional<json> readBack = readSessionListCache(cacheFile, now);
    {
        const std::string message = "session list cache round-trips rows";
        run.expect(
            [&] {
                // A failed read gives a null pointer here, and the size is asked for only after
                // isObjectArray has accepted the pointer.
                const json* sessions = readBack ? anyMember(&*readBack, "sessions") : nullptr;
                return isObjectArray(sessions) && sessions->size() == 1;
            },
            message);
    }
    {
        const std::string message = "session list cache keeps dropped.age";
        run.expect(
            [&] {
                // A failed read falls back to an empty object, which holds no 1691, so the check
                // fails without touching an empty optional.
                return cacheCheckDroppedCountIs(agentSessionDroppedProjection(readBack.value_or(json::object())), "age",
                                                1691);
            },
            message);
    }
    {
        const std::string message = "session list cache older than 7 days is ignored";
        // 691200 seconds is 8 days, one past the allowed 7. The file is unchanged and only the
        // time passed in moves.
        run.expect([&] { return !readSessionListCache(cacheFile, now + std::chrono::seconds(691200)); }, message);
    }
}
