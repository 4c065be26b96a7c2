// "claude-sessions" and "session-pet-live" run as the real helper: the quick answer without a
// server, the fresh walk against the managed fake server (its probes, token, overlay and the cache
// it writes), the cache's age, a stopped server, live sessions switched off, and a server of no
// service manager's that never gets the token.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <thread>

#include "helper/sessions/claude_transcript_records.h"
#include "frame/kiv_control_helper.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/session_list_cache.h"
#include "support/servers/fake_server.h"
#include "support/openings.h"
#include "support/hostile_zones.h"
#include "support/servers/launchd_fake_server.h"
#include "support/run_program.h"
#include "support/search_budget.h"
#include "support/temp_home.h"
#include "support/unused_port.h"
#include "support/uuid_v7.h"

namespace {

using namespace claude_records;
using nlohmann::json;

constexpr const char* kSessionListToken = "session-list-pairing-token-0123456789";
const std::string kLiveId = "7a6b5c4d-1111-4222-8333-444455556666";
const std::string kIdleId = "8b7c6d5e-1111-4222-8333-444455556666";
const nlohmann::json kHealthy = {{"path", "/api/health"}, {"json", {{"status", "ok"}}}};

std::string nowText(double secondsAgo) { return isoString(secondsBefore(secondsAgo, std::chrono::system_clock::now())); }

// A generated home of the agents' files: two Claude transcripts (one whose last reply carries
// stop_reason null), a Codex rollout and its open lock.
class AgentHome {
public:
    AgentHome() {
        const auto projects = home_.path() / ".claude" / "projects" / "-Users-x-Documents-GitHub-acme-widgets";
        writeDated(projects / (kLiveId + ".jsonl"),
                   jsonLines({user(nowText(20), "explain"), title("Live session"),
                              assistant(nowText(10), "m1", json::array({text("Here it is.")}))}),
                   secondsBefore(10, std::chrono::system_clock::now()));
        writeDated(projects / (kIdleId + ".jsonl"),
                   jsonLines({user(nowText(4000), "old work"),
                              assistant(nowText(3990), "m2", json::array({text("Done")}), "end_turn")}),
                   secondsBefore(3990, std::chrono::system_clock::now()));
        codexId_ = uuidV7(std::chrono::system_clock::now() - std::chrono::minutes(5), 9);
        const auto start = std::chrono::system_clock::now() - std::chrono::minutes(5);
        const auto day = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(start));
        char folder[16];
        std::snprintf(folder, sizeof folder, "%04d/%02u/%02u", static_cast<int>(day.year()),
                      static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
        const json meta{{"type", "session_meta"}, {"payload", {{"id", codexId_}, {"cwd", "/Users/x/work/tool"}}}};
        const json started{{"type", "event_msg"}, {"payload", {{"type", "task_started"}}}};
        writeFile(home_.path() / ".codex" / "sessions" / folder / ("rollout-2026-01-01T00-00-00-" + codexId_ + ".jsonl"),
                  jsonLines({meta, started}));
        writeFile(home_.path() / ".codex" / "thread-writer-locks" / (codexId_ + ".lock"), "");
    }

    const std::filesystem::path& path() const { return home_.path(); }
    const std::string& codexId() const { return codexId_; }

private:
    TempHome home_;
    std::string codexId_;
};

class SessionListCommands : public ::testing::Test {
protected:
    TempHome home;
    AgentHome agents;

    Environment environmentFor(Environment environment) const {
        environment["HOME"] = agents.path().string();
        environment["TZ"] = "UTC";
        return environment;
    }

    std::filesystem::path cacheFile() const {
        return home.path() / "Library/Application Support/Kiv Control" / sessionListCacheName;
    }

    void writeToken(const Environment& environment) const {
        KivControlHelper helper(environment);
        helper.ensureDirectories();
        writeFile(helper.paths().envURL(), std::string("KIV_API_TOKEN=") + kSessionListToken + "\n");
        std::filesystem::permissions(helper.paths().envURL(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);
    }

    static json reply(const ProgramRun& run) {
        EXPECT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
        const json parsed = json::parse(run.standardOutput);
        EXPECT_EQ(parsed["ok"], true) << run.standardOutput;
        return parsed;
    }

    static const json* rowWithId(const json& details, const std::string& id) {
        for (const auto& row : details["sessions"]) {
            if (row.value("id", "") == id) return &row;
        }
        return nullptr;
    }
};

const std::set<std::string> kListKeys{"enabled", "reason", "sessions", "counts", "claudeLiveEnabled",
                                      "dropped", "cached", "partial"};

std::set<std::string> keysOf(const json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

TEST_F(SessionListCommands, QuickWithoutServerOrCacheIsPartial) {
    const json answer = reply(runHelper({"claude-sessions", "--quick"}, environmentFor(home.environment())));
    const json& details = answer["details"];
    EXPECT_EQ(keysOf(details), kListKeys);
    EXPECT_EQ(details["partial"], true);
    EXPECT_EQ(details["cached"], false);
    EXPECT_EQ(details["counts"], (json{{"alive", 0}, {"reachable", 0}, {"stale", 0}}));
    EXPECT_EQ(details["dropped"], (json{{"age", 0}, {"limit", 0}, {"oversized", 0}}));
    ASSERT_NE(rowWithId(details, kLiveId), nullptr) << details.dump();
    ASSERT_NE(rowWithId(details, agents.codexId()), nullptr) << details.dump();
    EXPECT_FALSE(std::filesystem::exists(cacheFile()));
    EXPECT_EQ(answer["message"], std::to_string(details["sessions"].size()) + " session(s)");
}

// Every zone setting whose reading could reach a FIFO (a TZ naming one after ':', as a path or in
// a zone folder of its own, a folder, a rule spelt however loosely with a zone folder whose
// "posixrules" is a FIFO, a zone file whose closing rule reads that file, a name Qt would look up
// past the system's zone folder) reads as UTC: the walk answers at once, its Codex row dated.
// Should a run open a FIFO, a writer opens its other end once the run has taken twelve seconds, so
// the run then ends and fails on its time.
TEST_F(SessionListCommands, AZoneThatNamesNoRegularFileReadsAsUTC) {
    const std::filesystem::path hostile = home.path() / "zones";
    const std::filesystem::path calm = home.path() / "calm" / "a" / "b" / "c";
    std::filesystem::create_directories(calm);
    const std::vector<std::string> fifos = hostile_zones::makeHostileFolder(hostile);
    // The moment the current run started, in milliseconds of the steady clock; 0 between runs.
    std::atomic<std::int64_t> runStarted = 0;
    std::atomic<bool> finished = false;
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    std::thread unblocker([&] {
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::int64_t started = runStarted;
            if (started == 0 || now() - started < 12'000) continue;
            for (const std::string& path : fifos) {
                const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0) ::close(writer);
            }
        }
    });
    for (const hostile_zones::Setting& setting : hostile_zones::settings(hostile, calm)) {
        Environment environment = environmentFor(home.environment());
        environment["TZ"] = setting.tz;
        if (!setting.tzdir.empty()) environment["TZDIR"] = setting.tzdir;
        runStarted = now();
        const ProgramRun run = runHelper({"claude-sessions", "--quick"}, environment);
        runStarted = 0;
        EXPECT_LT(run.seconds, 10) << setting.tz;
        const json answer = reply(run);
        EXPECT_NE(rowWithId(answer["details"], agents.codexId()), nullptr) << setting.tz << ": " << answer.dump();
    }
    finished = true;
    unblocker.join();
}

// A thread name no expression engine could read whole, in Codex's name index beside the open
// thread's own, takes no list down: every list names the thread, and none says it could not read it.
// The search is given a budget no load can spend, so that what it shows never races the real clock.
TEST_F(SessionListCommands, AHugeThreadNameLeavesEveryListWhole) {
    writeFile(agents.path() / ".codex" / "session_index.jsonl",
              jsonLines({{{"id", "other-thread"}, {"thread_name", "sk-" + std::string(700000, 'k')}},
                         {{"id", agents.codexId()}, {"thread_name", "Quarterly ledger"}}}));
    const Environment environment = SearchBudget{3600}.applied(environmentFor(home.environment()));
    for (const auto& arguments : {std::vector<std::string>{"claude-sessions", "--quick"},
                                  std::vector<std::string>{"session-pet-live"}}) {
        const json details = reply(runHelper(arguments, environment))["details"];
        ASSERT_TRUE(details.contains("sessions")) << arguments.front();
        const json* codex = rowWithId(details, agents.codexId());
        ASSERT_NE(codex, nullptr) << arguments.front() << ": " << details.dump().substr(0, 400);
        EXPECT_EQ((*codex)["name"], "Quarterly ledger") << arguments.front();
        EXPECT_FALSE(details.contains("unread")) << arguments.front();
    }
    const json search = reply(runHelper({"claude-sessions-search", "--query", "ledger"}, environment));
    ASSERT_TRUE(search["details"].contains("hits")) << search.dump().substr(0, 400);
    ASSERT_EQ(search["details"]["hits"].size(), 1u) << search.dump().substr(0, 400);
    EXPECT_EQ(search["details"]["hits"][0]["id"], agents.codexId());
    EXPECT_EQ(search["message"], "Session lookup ready");
}

TEST_F(SessionListCommands, FreshOverlaysPeersWritesTheCacheAndQuickReadsItBack) {
    LaunchdFakeServer server(home);
    const Environment environment = environmentFor(server.helperEnvironment());
    writeToken(environment);
    server.control().script(json::array({
        kHealthy,
        {{"path", "/api/claude-sessions"},
         {"json",
          {{"enabled", true},
           {"reason", "live"},
           {"counts", {{"alive", 1}, {"reachable", 1}, {"stale", 0}}},
           {"peers", json::array({{{"id", kLiveId.substr(0, 8)}, {"alive", true}, {"reachable", true},
                                   {"status", "idle"}, {"lastActiveAt", nowText(10)}}})}}}},
        {{"path", "/api/agent-sessions?limit=80"},
         {"json",
          {{"sessions", json::array({{{"session_id", kLiveId}, {"provider", "claude"}, {"display_label", "Server title"},
                                      {"project", "acme"}, {"modified", nowText(60)}},
                                     {{"session_id", kIdleId}, {"provider", "claude"}, {"modified", nowText(4000)},
                                      {"pinned", true}},
                                     {{"session_id", "warm"}, {"display_label", "Ready"}}})},
           {"dropped", {{"age", 3}, {"limit", "2"}, {"oversized", 1.9}}}}}},
    }));

    const json answer = reply(runHelper({"claude-sessions", "--quick", "--fresh"}, environment));
    const json& details = answer["details"];
    EXPECT_EQ(keysOf(details), kListKeys);
    EXPECT_EQ(details["claudeLiveEnabled"], true);
    EXPECT_EQ(details["reason"], "live");
    EXPECT_EQ(details["counts"]["alive"], 1);
    EXPECT_EQ(details["dropped"], (json{{"age", 3}, {"limit", 2}, {"oversized", 1}}));
    EXPECT_EQ(details["partial"], false);
    EXPECT_EQ(details["cached"], false);
    ASSERT_EQ(details["sessions"].size(), 2u) << details.dump();
    const json& live = details["sessions"][0];
    EXPECT_EQ(live["id"], kLiveId);
    EXPECT_EQ(live["alive"], true);
    EXPECT_EQ(live["activitySource"], "transcript");
    EXPECT_EQ(live["name"], "Live session");
    // The last reply has stop_reason null, yet the turn is over.
    EXPECT_EQ(live["state"], "recent");
    EXPECT_EQ(details["sessions"][1]["id"], kIdleId);

    int probes = 0;
    for (const auto& request : server.control().requests()) {
        const std::string path = request["path"];
        if (path == "/api/health") {
            ++probes;
            EXPECT_FALSE(request["headers"].contains("x-kiv-token"));
        } else if (path == "/api/claude-sessions" || path == "/api/agent-sessions?limit=80") {
            EXPECT_EQ(request["headers"].value("x-kiv-token", ""), kSessionListToken) << path;
        }
    }
    EXPECT_EQ(probes, 2);

    EXPECT_EQ(modeOf(cacheFile()), 0600u);
    const auto cache = readSessionListCache(cacheFile(), std::chrono::system_clock::now());
    ASSERT_TRUE(cache.has_value());
    EXPECT_EQ((*cache)["sessions"], details["sessions"]);
    EXPECT_EQ((*cache)["enabled"], true);
    EXPECT_EQ((*cache)["dropped"]["age"], 3);

    // The quick answer now starts from the cache and asks nobody.
    const std::size_t requestsBefore = server.control().requests().size();
    const json quick = reply(runHelper({"claude-sessions", "--quick"}, environment));
    EXPECT_EQ(quick["details"]["cached"], true);
    EXPECT_EQ(quick["details"]["partial"], false);
    EXPECT_EQ(quick["details"]["sessions"].size(), 2u);
    EXPECT_EQ(server.control().requests().size(), requestsBefore);

    // The pet: the cached live row, and the open Codex thread the cache never listed.
    const json pet = reply(runHelper({"session-pet-live", "--quick"}, environment));
    const json& petDetails = pet["details"];
    EXPECT_EQ(petDetails["cached"], true);
    EXPECT_EQ(petDetails["claudeLiveEnabled"], true);
    ASSERT_NE(rowWithId(petDetails, kLiveId), nullptr) << petDetails.dump();
    const json* codex = rowWithId(petDetails, agents.codexId());
    ASSERT_NE(codex, nullptr) << petDetails.dump();
    EXPECT_EQ((*codex)["state"], "running");
    EXPECT_EQ(rowWithId(petDetails, kIdleId), nullptr);
    for (const auto& row : petDetails["sessions"]) {
        EXPECT_TRUE(row.value("alive", false) || row["state"] == "running" || row["state"] == "waiting") << row.dump();
    }
}

TEST_F(SessionListCommands, LiveSessionsSwitchedOffAndAnEightDayOldCache) {
    LaunchdFakeServer server(home);
    const Environment environment = environmentFor(server.helperEnvironment());
    writeToken(environment);
    const SessionTime eightDaysAgo = std::chrono::system_clock::now() - std::chrono::hours(24 * 8);
    writeFile(cacheFile(), sessionListCachePayload({{{"id", "stale-cache-row"}, {"provider", "codex"}}}, noDroppedCounts(),
                                                   true, "", false, eightDaysAgo)
                               .dump());
    server.control().script(json::array({
        kHealthy,
        {{"path", "/api/claude-sessions"},
         {"json", {{"enabled", false}, {"reason", "disabled"}, {"peers", json::array({{{"id", kLiveId}, {"alive", true}}})}}}},
        {{"path", "/api/agent-sessions?limit=80"}, {"json", {{"sessions", json::array()}}}},
    }));
    const json fresh = reply(runHelper({"claude-sessions"}, environment))["details"];
    // The server's switch decides only whether its peers are used.
    EXPECT_EQ(fresh["claudeLiveEnabled"], true);
    EXPECT_EQ(rowWithId(fresh, "stale-cache-row"), nullptr);
    ASSERT_NE(rowWithId(fresh, kLiveId), nullptr) << fresh.dump();
    EXPECT_EQ((*rowWithId(fresh, kLiveId))["alive"], false);

    const json pet = reply(runHelper({"session-pet-live"}, environment))["details"];
    EXPECT_EQ(pet["claudeLiveEnabled"], false);
    EXPECT_EQ(pet["reason"], "disabled");
}

// Without a server the full walk reads the agents' files each time: a session begun after the
// last list appears, one whose transcript is gone drops out, and the cache keeps only what was walked.
TEST_F(SessionListCommands, WithoutAServerTheFreshWalkReadsTheFilesNotTheCache) {
    Environment stopped = environmentFor(home.environment());
    stopped["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
    const json first = reply(runHelper({"claude-sessions"}, stopped))["details"];
    ASSERT_NE(rowWithId(first, kIdleId), nullptr) << first.dump();
    const auto firstCache = readSessionListCache(cacheFile(), std::chrono::system_clock::now());
    ASSERT_TRUE(firstCache.has_value());

    const std::string newId = "9c8d7e6f-1111-4222-8333-444455556666";
    const auto projects = agents.path() / ".claude" / "projects" / "-Users-x-Documents-GitHub-acme-widgets";
    writeDated(projects / (newId + ".jsonl"),
               jsonLines({user(nowText(40), "a new question"), title("Begun after the list"),
                          assistant(nowText(30), "m3", json::array({text("On it.")}), "end_turn")}),
               secondsBefore(30, std::chrono::system_clock::now()));
    std::filesystem::remove(projects / (kIdleId + ".jsonl"));

    for (const auto& arguments : {std::vector<std::string>{"claude-sessions"},
                                  std::vector<std::string>{"claude-sessions", "--fresh"}}) {
        const json details = reply(runHelper(arguments, stopped))["details"];
        const json* begun = rowWithId(details, newId);
        ASSERT_NE(begun, nullptr) << arguments.back() << ": " << details.dump();
        EXPECT_EQ((*begun)["name"], "Begun after the list");
        EXPECT_EQ(rowWithId(details, kIdleId), nullptr) << arguments.back() << ": a row no walk found";
        const auto cache = readSessionListCache(cacheFile(), std::chrono::system_clock::now());
        ASSERT_TRUE(cache.has_value());
        EXPECT_EQ((*cache)["sessions"], details["sessions"]) << arguments.back();
    }
}

TEST_F(SessionListCommands, StoppedServerFallsBackAndForeignServerNeverSeesTheToken) {
    const Environment stopped = environmentFor(home.environment());
    writeToken(stopped);
    const json pet = reply(runHelper({"session-pet-live"}, stopped));
    EXPECT_EQ(pet["details"]["claudeLiveEnabled"], false);
    EXPECT_EQ(pet["details"]["cached"], false);
    EXPECT_EQ(pet["message"], pet["details"]["sessions"].empty() ? "No live sessions"
                                                                 : std::to_string(pet["details"]["sessions"].size()) +
                                                                       " live session(s)");
    const json fresh = reply(runHelper({"claude-sessions", "--fresh"}, stopped))["details"];
    EXPECT_EQ(fresh["partial"], false);
    EXPECT_EQ(modeOf(cacheFile()), 0600u);

    // A server that no service manager runs for this home, and no managed token: nothing to send.
    TempHome otherHome;
    FakeServer plain;
    const Environment foreign = environmentFor(plain.helperEnvironment(otherHome));
    plain.script(json::array({kHealthy, {{"path", "/api/claude-sessions"}, {"json", {{"enabled", true}}}}}));
    reply(runHelper({"claude-sessions", "--fresh"}, foreign));
    reply(runHelper({"session-pet-live"}, foreign));
    for (const auto& request : plain.requests()) {
        EXPECT_FALSE(request["headers"].contains("x-kiv-token")) << request.dump();
    }
}

}  // namespace

namespace {

// The Codex folder of the day `start` falls on, in UTC, as a rollout started then is filed.
std::filesystem::path codexDayFolder(const std::filesystem::path& home, std::chrono::system_clock::time_point start) {
    const auto day = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(start));
    char folder[16];
    std::snprintf(folder, sizeof folder, "%04d/%02u/%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return home / ".codex" / "sessions" / folder;
}

// A rollout of thread `id` started at `start`, filed in that day's folder, holding its meta record
// and then `records`, last written at `written`.
std::filesystem::path writeRollout(const std::filesystem::path& home, std::chrono::system_clock::time_point start,
                                   const std::string& id, const std::vector<json>& records,
                                   std::chrono::system_clock::time_point written) {
    std::vector<json> rollout{{{"type", "session_meta"}, {"payload", {{"id", id}, {"cwd", "/home/x/shop"}}}}};
    rollout.insert(rollout.end(), records.begin(), records.end());
    return writeDated(codexDayFolder(home, start) / ("rollout-2026-01-01T00-00-00-" + id + ".jsonl"), jsonLines(rollout),
                      written);
}

// The helper's environment in a home of the agents' files alone, days taken in UTC.
Environment agentHomeEnvironment(const TempHome& home) {
    Environment environment = home.environment();
    environment["HOME"] = home.path().string();
    environment["TZ"] = "UTC";
    return environment;
}

// One home of Codex rollouts alone, written a minute ago: one whose turn is still open and one whose
// turn has ended. The list, read fresh or quick, and the pet count the same one as running.
TEST(SessionRunningCount, TheListAndThePetCountTheSameRunningSessions) {
    TempHome home;
    const auto start = std::chrono::system_clock::now() - std::chrono::minutes(1);
    const std::string open = uuidV7(start, 1);
    const std::string ended = uuidV7(start, 2);
    const json started{{"type", "event_msg"}, {"payload", {{"type", "task_started"}}}};
    const json complete{{"type", "event_msg"}, {"payload", {{"type", "task_complete"}}}};
    for (const auto& [id, records] : {std::pair{open, std::vector<json>{started}},
                                      std::pair{ended, std::vector<json>{started, complete}}}) {
        writeRollout(home.path(), start, id, records, start);
    }
    const Environment environment = agentHomeEnvironment(home);
    const auto running = [&](const Arguments& arguments) {
        const ProgramRun run = runHelper(arguments, environment);
        const json reply = json::parse(run.standardOutput, nullptr, false);
        std::vector<std::string> ids;
        for (const json& row : reply.is_object() ? reply["details"].value("sessions", json::array()) : json::array()) {
            if (row.value("state", "") == "running") ids.push_back(row.value("id", ""));
        }
        return ids;
    };
    for (const Arguments& arguments :
         {Arguments{"claude-sessions", "--fresh"}, Arguments{"claude-sessions", "--quick"}, Arguments{"session-pet-live"}}) {
        EXPECT_EQ(running(arguments), std::vector<std::string>{open}) << arguments.front() << " " << arguments.size();
    }
}

// Homes of Codex rollouts in three day folders, written a minute ago, with one rollout or six in
// each: every command lists each day folder once, with six rows in it as with one, so that a
// list's cost grows with its rows plus its folders, never with the two multiplied.
TEST(CodexDayFolderListings, EachFolderIsListedOnceWhateverItsRows) {
    const auto now = std::chrono::system_clock::now();
    const std::vector<std::chrono::system_clock::time_point> starts{now - std::chrono::minutes(1),
                                                                    now - std::chrono::days(3),
                                                                    now - std::chrono::days(6)};
    const std::vector<Arguments> commands{{"claude-sessions", "--fresh"}, {"claude-sessions", "--quick"},
                                          {"session-pet-live"}};
    // The openings of each day folder by each command, in the order of `commands`, then of `starts`.
    const auto listings = [&](std::uint32_t rowsPerFolder) {
        TempHome home;
        std::uint32_t serial = 0;
        for (const auto start : starts) {
            for (std::uint32_t row = 0; row < rowsPerFolder; ++row) {
                writeRollout(home.path(), start, uuidV7(start, ++serial), {}, now - std::chrono::minutes(1));
            }
        }
        const Environment environment = agentHomeEnvironment(home);
        std::vector<std::size_t> counts;
        for (const Arguments& arguments : commands) {
            std::vector<std::unique_ptr<Openings>> folders;
            for (const auto start : starts) folders.push_back(std::make_unique<Openings>(codexDayFolder(home.path(), start)));
            const ProgramRun run = runHelper(arguments, environment);
            EXPECT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
            for (const auto& folder : folders) counts.push_back(folder->taken());
        }
        return counts;
    };
    const std::vector<std::size_t> one = listings(1);
    EXPECT_EQ(listings(6), one);
    // Once each: the fresh list's live pass takes the rollouts its walk has just found.
    EXPECT_EQ(one, std::vector<std::size_t>(commands.size() * starts.size(), 1));
}

// Rollouts written a minute ago, one with its turn still open and one with its turn ended, each
// small enough for the read of its head to take the whole file: every command opens each once, the
// fresh list taking the turn from the bytes its walk read, and every command counts as running the
// threads a read of the tail finds running. A rollout too large for one head read is opened for
// its tail too.
TEST(CodexTurnReads, ARolloutTheWalkReadWholeIsOpenedOnce) {
    TempHome home;
    const auto start = std::chrono::system_clock::now() - std::chrono::minutes(1);
    const json started{{"type", "event_msg"}, {"payload", {{"type", "task_started"}}}};
    const json complete{{"type", "event_msg"}, {"payload", {{"type", "task_complete"}}}};
    const json filler{{"type", "response_item"}, {"payload", {{"type", "reasoning"}, {"text", std::string(300000, 'x')}}}};
    struct Case {
        std::string id;
        std::vector<json> records;
        bool running;
        std::size_t freshOpenings;
    };
    const std::vector<Case> cases{{uuidV7(start, 1), {started}, true, 1},
                                  {uuidV7(start, 2), {started, complete}, false, 1},
                                  {uuidV7(start, 3), {filler, started}, true, 2}};
    std::vector<std::filesystem::path> rollouts;
    for (const Case& row : cases) rollouts.push_back(writeRollout(home.path(), start, row.id, row.records, start));
    const Environment environment = agentHomeEnvironment(home);
    for (const Arguments& arguments :
         {Arguments{"claude-sessions", "--fresh"}, Arguments{"claude-sessions", "--quick"}, Arguments{"session-pet-live"}}) {
        std::vector<std::unique_ptr<Openings>> openings;
        for (const auto& rollout : rollouts) openings.push_back(std::make_unique<Openings>(rollout));
        const ProgramRun run = runHelper(arguments, environment);
        const json reply = json::parse(run.standardOutput, nullptr, false);
        ASSERT_TRUE(reply.is_object()) << run.standardOutput << run.standardError;
        std::set<std::string> running;
        for (const json& row : reply["details"].value("sessions", json::array()))
            if (row.value("state", "") == "running") running.insert(row.value("id", ""));
        for (std::size_t index = 0; index < cases.size(); ++index) {
            const Case& row = cases[index];
            const std::string command = arguments.front() + " " + arguments.back() + ", rollout " + std::to_string(index);
            EXPECT_EQ(running.contains(row.id), row.running) << command;
            EXPECT_LE(openings[index]->taken(), arguments.back() == "--fresh" ? row.freshOpenings : 1) << command;
        }
    }
}

// Two rollouts last written two hours ago, one of them held open by a Codex process: past the
// waiting ceiling every turn reads "recent", so no command reads the held one's tail, and each
// opens it as often as the other.
TEST(CodexTurnReads, AHeldRolloutPastTheWaitingCeilingIsReadNoMoreThanAnother) {
    TempHome home;
    const auto start = std::chrono::system_clock::now() - std::chrono::hours(3);
    const auto written = std::chrono::system_clock::now() - std::chrono::hours(2);
    std::vector<std::filesystem::path> rollouts;
    for (std::uint32_t serial : {1U, 2U}) {
        const std::string id = uuidV7(start, serial);
        const json started{{"type", "event_msg"}, {"payload", {{"type", "task_started"}}}};
        rollouts.push_back(writeRollout(home.path(), start, id, {started}, written));
        if (serial == 1) writeFile(home.path() / ".codex" / "thread-writer-locks" / (id + ".lock"), "");
    }
    const Environment environment = agentHomeEnvironment(home);
    for (const Arguments& arguments :
         {Arguments{"claude-sessions", "--fresh"}, Arguments{"claude-sessions", "--quick"}, Arguments{"session-pet-live"}}) {
        Openings held(rollouts[0]);
        Openings other(rollouts[1]);
        const ProgramRun run = runHelper(arguments, environment);
        EXPECT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
        EXPECT_EQ(held.taken(), other.taken()) << arguments.front() << " " << arguments.size();
    }
}

// A rollout held open by a Codex process, last written a minute ago, twenty minutes ago or two
// hours ago, its turn still open: only between the unfinished window and the waiting ceiling does
// being held open change what its row can read, so only then do the lists look in the locks folder,
// and then they read the row as the pet does.
TEST(CodexTurnReads, TheLocksAreListedOnlyForARowWrittenBetweenTheWindows) {
    struct Case {
        std::chrono::minutes age;
        std::size_t listings;
    };
    for (const Case& one : {Case{std::chrono::minutes(1), 0}, Case{std::chrono::minutes(20), 1},
                            Case{std::chrono::minutes(120), 0}}) {
        SCOPED_TRACE(std::to_string(one.age.count()) + " minutes ago");
        TempHome home;
        const auto written = std::chrono::system_clock::now() - one.age;
        const auto start = written - std::chrono::hours(1);
        const std::string id = uuidV7(start, 1);
        const json started{{"type", "event_msg"}, {"payload", {{"type", "task_started"}}}};
        writeRollout(home.path(), start, id, {started}, written);
        const auto locks = home.path() / ".codex" / "thread-writer-locks";
        writeFile(locks / (id + ".lock"), "");
        const Environment environment = agentHomeEnvironment(home);
        const auto stateOf = [&](const Arguments& arguments) {
            const ProgramRun run = runHelper(arguments, environment);
            const json reply = json::parse(run.standardOutput, nullptr, false);
            for (const json& row : reply.is_object() ? reply["details"].value("sessions", json::array()) : json::array()) {
                if (row.value("id", "") == id) return row.value("state", "");
            }
            return std::string("no row");
        };
        const std::string petState = stateOf({"session-pet-live"});
        for (const Arguments& arguments : {Arguments{"claude-sessions", "--fresh"}, Arguments{"claude-sessions", "--quick"}}) {
            Openings listings(locks);
            const std::string state = stateOf(arguments);
            EXPECT_EQ(listings.taken(), one.listings) << arguments.back();
            if (petState != "no row") EXPECT_EQ(state, petState) << arguments.back();
        }
    }
}

}  // namespace
