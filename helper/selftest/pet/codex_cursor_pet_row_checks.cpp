// The pet's rows for sessions the cached list may not hold: discovery adds only unlisted open
// Codex threads and named, working Cursor composers, and a Codex thread's rollout decides whether
// it works, waits, has finished or has died.

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "http/http_message_rules.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/live/pet_live_rows.h"

namespace {

// The ids are in lower case because the lookups below fold ids to lower case before comparing. An
// upper-case letter here would never match.
constexpr const char* kPetRowCachedOpenThread = "01a00da5-8026-7bf3-a9cb-47e61f06ab29";
constexpr const char* kPetRowDiscoveredThread = "01a0b9c5-0271-7bd0-9072-3e29e33bd6d4";
constexpr const char* kPetRowClosedThread = "01a00da5-8026-7bf3-a9cb-000000000001";
constexpr const char* kPetRowQuietThread = "01a00da5-8026-7bf3-a9cb-000000000002";
constexpr const char* kPetRowUnreadThread = "01a00da5-8026-7bf3-a9cb-000000000003";
constexpr const char* kPetRowDeadThread = "01a00da5-8026-7bf3-a9cb-000000000004";

}  // namespace

// The checks run in two stages. Discovery first picks sessions that the cache does not list, then
// its result goes into petLiveRows together with cached rows and rollouts, and the remaining
// checks read that merged list.
void codexAndCursorPetRowChecks(SelfTestRun& run) {
    const SessionTime now = std::chrono::system_clock::now();
    // All times that matter are offsets from one captured now, so the outcome does not depend on
    // when the checks run.
    const auto ago = [&](int seconds) { return now - std::chrono::seconds(seconds); };
    CursorComposerMeta cursorMeta;
    // Each composer but c-live misses one condition. c-cached is already listed, c-stale was last
    // active 7200 s (two hours) ago, c-warm has a name but no activity entry, and c-unnamed, in
    // the activity map, has no name.
    cursorMeta.names = {{"c-live", "Wire the queue"},
                        {"c-cached", "Already listed"},
                        {"c-stale", "Yesterday"},
                        {"c-warm", "Reply with exactly: OK"}};
    cursorMeta.activity = {{"c-live", {ago(20), std::nullopt, std::nullopt}},
                           {"c-cached", {ago(20), std::nullopt, std::nullopt}},
                           {"c-stale", {ago(7200), std::nullopt, std::nullopt}},
                           {"c-unnamed", {ago(20), std::nullopt, std::nullopt}}};
    // The first set holds the ids already listed and the second the Codex threads a process has
    // open. kPetRowCachedOpenThread is in both, so discovery must leave it out.
    const std::vector<SessionRow> discovered =
        discoveredPetRows({"c-cached", kPetRowCachedOpenThread}, {kPetRowCachedOpenThread, kPetRowDiscoveredThread},
                          {{kPetRowDiscoveredThread, "Voice Chat Title Request"}}, cursorMeta, now);
    {
        const std::string message = "discovery adds only unlisted open Codex threads and named, active Cursor composers";
        run.expect(
            [&] {
                std::set<std::string> ids;
                for (const SessionRow& row : discovered) {
                    // The type is tested first because get would throw on an id that is not text.
                    if (row.contains("id") && row["id"].is_string()) ids.insert(row["id"].get<std::string>());
                }
                // Set equality fails on a missing id as well as on an extra one.
                return ids == std::set<std::string>{kPetRowDiscoveredThread, "c-live"};
            },
            message);
    }
    {
        const std::string message = "a discovered Codex thread carries its Codex name";
        run.expect(
            [&] {
                for (const SessionRow& row : discovered) {
                    if (textEntryIs(row, "id", kPetRowDiscoveredThread)) {
                        return textEntryIs(row, "name", "Voice Chat Title Request");
                    }
                }
                // Reaching this point means that the thread was not discovered at all, which must
                // fail too.
                return false;
            },
            message);
    }

    // Each entry holds the thread id, its last activity time and whether a turn is open. An empty
    // third value means that this is not known, which differs from false, a turn known to have
    // closed.
    const std::map<std::string, CodexThreadActivity> rollouts{
        {kPetRowCachedOpenThread, {kPetRowCachedOpenThread, ago(5), true}},
        {kPetRowDiscoveredThread, {kPetRowDiscoveredThread, ago(5), true}},
        {kPetRowClosedThread, {kPetRowClosedThread, ago(5), false}},
        {kPetRowQuietThread, {kPetRowQuietThread, ago(1200), true}},
        {kPetRowUnreadThread, {kPetRowUnreadThread, ago(10800), std::nullopt}},
        {kPetRowDeadThread, {kPetRowDeadThread, ago(2700), true}},
    };
    const auto cachedCodexRow = [](const std::string& id, const std::string& name, bool alive,
                                   const std::string& state, const std::string& updatedAt) {
        return SessionRow{{"id", id},       {"provider", "codex"}, {"name", name},
                          {"alive", alive}, {"state", state},      {"updatedAt", updatedAt}};
    };
    PetLiveInputs inputs;
    inputs.cached = {
        cachedCodexRow(kPetRowCachedOpenThread, "Run weekly persona update", true, "running", isoString(ago(600))),
        cachedCodexRow(kPetRowClosedThread, "Finished", true, "running", isoString(ago(600))),
        cachedCodexRow(kPetRowQuietThread, "Approval", false, "recent", ""),
        cachedCodexRow(kPetRowUnreadThread, "Old", true, "running", ""),
        cachedCodexRow(kPetRowDeadThread, "Died mid-turn", true, "running", ""),
    };
    // The list is empty but present, meaning that the server answered with no Claude peers. The
    // Codex rows must survive that answer.
    inputs.livePeers = std::vector<SessionRow>{};
    inputs.transcriptActivity = [](const std::string&) -> std::optional<ClaudeSessionActivity> { return std::nullopt; };
    inputs.composerActivity = cursorMeta.activity;
    inputs.codexActivity = [&rollouts](const std::string& id) -> std::optional<CodexThreadActivity> {
        // The map keys are lower case, so folding the id finds the rollout whatever case
        // petLiveRows passes in.
        const auto found = rollouts.find(lowercaseASCII(id));
        if (found == rollouts.end()) return std::nullopt;
        return found->second;
    };
    inputs.discovered = discovered;
    const std::vector<SessionRow> petRows = petLiveRows(inputs, now);
    const auto petRow = [&petRows](const std::string& id) -> const SessionRow* {
        for (const SessionRow& row : petRows) {
            // Only the row's id is folded to lower case, so callers must pass an id that is
            // already lower case.
            if (row.contains("id") && row["id"].is_string() && lowercaseASCII(row["id"].get<std::string>()) == id) {
                return &row;
            }
        }
        return nullptr;
    };
    // A row that is not shown reads as false, so the checks can ask for a text without testing for
    // null first.
    const auto petRowTextIs = [&](const std::string& id, const char* key, const std::string& value) {
        const SessionRow* row = petRow(id);
        return row && textEntryIs(*row, key, value);
    };

    {
        const std::string message = "a Codex thread still writing reads running from its rollout, whatever the cache's time says";
        run.expect(
            [&] {
                // The cache time is 600 s old and the rollout only 5 s. Checking activitySource as
                // well proves that running came from the rollout and not from the cached state,
                // which says the same.
                return petRowTextIs(kPetRowCachedOpenThread, "state", "running") &&
                       petRowTextIs(kPetRowCachedOpenThread, "activitySource", "rollout");
            },
            message);
    }
    {
        const std::string message = "a Codex turn that closed leaves the pet (a finish), even when the cache still said running";
        // The rollout is only 5 s old, so freshness alone must not keep a closed turn on the pet.
        run.expect([&] { return petRow(kPetRowClosedThread) == nullptr; }, message);
    }
    {
        const std::string message = "an open Codex turn quiet past 15 min reads waiting, the Claude rule";
        // 1200 s is 20 minutes, between the 15-minute limit for running and the 30-minute limit
        // after which the row is dropped.
        run.expect([&] { return petRowTextIs(kPetRowQuietThread, "state", "waiting"); }, message);
    }
    {
        const std::string message = "an unread thread with an old file time is not on the pet";
        // Whether a turn is open is unknown here and the last activity is 10800 s (three hours)
        // old, so the cached running state must not keep the row.
        run.expect([&] { return petRow(kPetRowUnreadThread) == nullptr; }, message);
    }
    {
        const std::string message = "an open Codex turn quiet past 30 min (its process died) is not waiting for ever";
        // 2700 s is 45 minutes, past the 30-minute limit although the turn is still marked open.
        run.expect([&] { return petRow(kPetRowDeadThread) == nullptr; }, message);
    }
    {
        const std::string message = "a Codex thread the cache never listed shows once a Codex process has it open and it is working";
        run.expect(
            [&] {
                // This thread is not in inputs.cached. It arrives through discovery, which gives
                // the name, and its 5 s old open rollout makes it running.
                return petRowTextIs(kPetRowDiscoveredThread, "state", "running") &&
                       petRowTextIs(kPetRowDiscoveredThread, "name", "Voice Chat Title Request");
            },
            message);
    }
    {
        const std::string message = "an active Cursor composer the cache never listed shows";
        run.expect([&] { return petRowTextIs("c-live", "state", "running"); }, message);
    }
    {
        const std::string message = "a cached row is never duplicated by discovery";
        run.expect(
            [&] {
                // Counting is needed because petRow stops at the first match and would hide a
                // second row with the same id.
                return std::count_if(petRows.begin(), petRows.end(), [](const SessionRow& row) {
                           return textEntryIs(row, "id", kPetRowCachedOpenThread);
                       }) == 1;
            },
            message);
    }
}
