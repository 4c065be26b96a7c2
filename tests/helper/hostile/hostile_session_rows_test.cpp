// Session rows that reach the helper from outside its own walk of the agents' files: rows of the
// session list cache, which any local process can rewrite, and records of the server's agent-session
// list. Each passes the one reader of a session row: an id that is no id is refused, texts of the
// wrong type are left out, titles and texts are redacted and cut, so no list carries them as they were.

#include <gtest/gtest.h>

#include "frame/kiv_control_helper.h"
#include "helper/hostile/bounded_reply.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/session_list_cache.h"
#include "support/servers/launchd_fake_server.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"

namespace {

using nlohmann::json;

const std::string kKey = "sk-ant-api03-Zq8xW2mN4vB6nR1tY5uI9oP3aS7dF0gH";
const std::string kPathId = "../../etc/passwd";
const std::string kLongText(200000, 'w');

std::string nowText() { return isoString(std::chrono::system_clock::now()); }

// The hostile rows, each an alive Claude session of a moment ago so that the pet lists it too.
std::vector<json> hostileCachedRows() {
    auto row = [](const std::string& id) {
        return json{{"id", id}, {"provider", "claude"}, {"alive", true}, {"state", "running"}, {"updatedAt", nowText()}};
    };
    json objectName = row("cached-object-name");
    objectName["name"] = {{"title", "an object"}};
    json longName = row("cached-long-name");
    longName["name"] = kLongText;
    longName["workspace"] = kLongText;
    // One character of a megabyte: a letter and 500,000 combining acute accents.
    json endlessName = row("cached-endless-name");
    endlessName["name"] = "a";
    for (int mark = 0; mark < 500000; ++mark) endlessName["name"].get_ref<std::string&>() += "\xCC\x81";
    json pathId = row(kPathId);
    pathId["name"] = "A path as an id";
    json key = row("cached-key");
    key["name"] = "deploy with " + kKey + " now";
    key["discussion_summary"] = "the key is " + kKey;
    key["lastReply"] = "use " + kKey;
    key["jobLabel"] = kKey;
    // A name no expression engine could read whole, were it read whole.
    json hugeKey = row("cached-huge-key");
    hugeKey["name"] = "sk-" + std::string(700000, 'k');
    return {objectName, longName, endlessName, pathId, key, hugeKey};
}

class HostileSessionRows : public ::testing::Test {
protected:
    TempHome home;

    Environment serverless() const {
        Environment environment = home.environment();
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
        environment["TZ"] = "UTC";
        return environment;
    }

    std::filesystem::path cacheFile() const {
        return home.path() / "Library/Application Support/Kiv Control" / sessionListCacheName;
    }

    static json rowsOf(const std::vector<std::string>& arguments, const Environment& environment) {
        const json reply = boundedReply(runHelper(arguments, environment));
        return reply.value("details", json::object()).value("sessions", json::array());
    }

    static const json* rowWithId(const json& rows, const std::string& id) {
        for (const auto& row : rows) {
            if (row.value("id", "") == id) return &row;
        }
        return nullptr;
    }

    // What no row may carry, whichever command listed it.
    static void expectReadRows(const json& rows, const std::string& command) {
        EXPECT_LT(rows.dump().size(), 64u * 1024) << command;
        EXPECT_EQ(rows.dump().find(kKey.substr(0, 12)), std::string::npos) << command;
        EXPECT_EQ(rowWithId(rows, kPathId), nullptr) << command;
        for (const auto& row : rows) {
            for (const char* key : {"name", "workspace", "discussion_summary", "lastReply", "jobLabel"}) {
                if (row.contains(key)) EXPECT_TRUE(row[key].is_string()) << command << ": " << row.dump();
            }
            EXPECT_LE(row.value("name", "").size(), 120u * 4) << command;
        }
    }
};

TEST_F(HostileSessionRows, CachedRowsAreReadAsRowsByEveryList) {
    writeFile(cacheFile(), sessionListCachePayload(hostileCachedRows(), noDroppedCounts(), true, "", false,
                                                   std::chrono::system_clock::now())
                               .dump());
    const Environment environment = serverless();
    for (const auto& arguments : {std::vector<std::string>{"claude-sessions", "--quick"},
                                  std::vector<std::string>{"session-pet-live"}}) {
        const json rows = rowsOf(arguments, environment);
        const std::string command = arguments.front();
        expectReadRows(rows, command);
        // The rows themselves still come through, read.
        const json* objectName = rowWithId(rows, "cached-object-name");
        ASSERT_NE(objectName, nullptr) << command << ": " << rows.dump().substr(0, 500);
        EXPECT_FALSE(objectName->contains("name")) << command;
        const json* longName = rowWithId(rows, "cached-long-name");
        ASSERT_NE(longName, nullptr) << command;
        EXPECT_EQ((*longName)["name"], std::string(119, 'w') + "…") << command;
        EXPECT_NE(rowWithId(rows, "cached-endless-name"), nullptr) << command;
        const json* key = rowWithId(rows, "cached-key");
        ASSERT_NE(key, nullptr) << command;
        EXPECT_EQ((*key)["name"], "deploy with [redacted] now") << command;
        const json* hugeKey = rowWithId(rows, "cached-huge-key");
        ASSERT_NE(hugeKey, nullptr) << command;
        EXPECT_EQ((*hugeKey)["name"], "[redacted]") << command;
    }
}

// Rows the helper walks itself are bound as the cache's rows are: a transcript that names a
// working folder of 150 KB, and a desktop session of 250 KB, give the list, the search and the
// detail a workspace no longer than the same row read back from the cache.
TEST_F(HostileSessionRows, WalkedRowsBoundTheirFolderAsCachedRowsDo) {
    const std::string id = fixtureUUID('c', 3);
    const std::string desktopId = fixtureUUID('d', 4);
    const std::string longFolder = "/Users/x/" + std::string(150000, 'f') + " orchard";
    const json record{{"type", "user"}, {"timestamp", nowText()}, {"cwd", longFolder},
                      {"message", {{"role", "user"}, {"content", "orchard apples"}}}};
    writeFile(home.path() / ".claude/projects/-Users-x-acme" / (id + ".jsonl"), record.dump() + "\n");
    Environment environment = serverless();
    environment["HOME"] = home.path().string();
    const auto desktopSessions = agentFolders(home.path(), environment).claudeDesktopSessions;
    writeFile(desktopSessions / "account" / "workspace" / ("local_" + desktopId + ".json"),
              json{{"title", "orchard desktop"}, {"cwd", "/Users/x/" + std::string(250000, 'd')}}.dump());

    const auto expectBounded = [](const json& rows, const std::string& command) {
        ASSERT_FALSE(rows.empty()) << command;
        for (const auto& row : rows) EXPECT_LE(row.value("workspace", "").size(), 120u * 4) << command;
    };
    expectBounded(rowsOf({"claude-sessions", "--quick"}, environment), "quick list");
    expectBounded(rowsOf({"claude-sessions", "--fresh"}, environment), "fresh list");
    const json search = boundedReply(runHelper({"claude-sessions-search", "--query", "orchard"}, environment));
    expectBounded(search.value("details", json::object()).value("hits", json::array()), "search");
    const json detail = boundedReply(
        runHelper({"claude-session-detail", "--session", id, "--provider", "claude"}, environment));
    const json details = detail.value("details", json::object());
    EXPECT_LE(details.value("cwd", "").size(), 4096u) << detail.dump().substr(0, 300);
    EXPECT_LT(details.value("copyText", "").size(), 64u * 1024);
}

// A Claude project folder named like a path below another user's home whose user name may end at
// any of its 124 dashes, each letter a folder of this home, in a home crowded with files whose
// every letter is a link back to the home itself: reading the name back costs the list and the
// search one bounded look at the disk for the folder, not one per possible home and transcript.
TEST_F(HostileSessionRows, AProjectFolderOfManyPossibleHomesIsReadBackWithinOneBound) {
    std::string name = "-home";
    for (int letter = 0; letter < 124; ++letter) name += std::string("-") + static_cast<char>('a' + letter % 26);
    for (int file = 0; file < 2000; ++file) writeFile(home.path() / ("file-" + std::to_string(file)), "");
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::filesystem::create_directory_symlink(home.path(), home.path() / std::string(1, letter));
    }
    for (char digit = '1'; digit <= '5'; ++digit) {
        const json record{{"type", "user"}, {"timestamp", nowText()},
                          {"message", {{"role", "user"}, {"content", "orchard apples"}}}};
        writeFile(home.path() / ".claude/projects" / name / (fixtureUUID(digit, 5) + ".jsonl"), record.dump() + "\n");
    }
    Environment environment = serverless();
    environment["HOME"] = home.path().string();
    EXPECT_EQ(rowsOf({"claude-sessions", "--fresh"}, environment).size(), 5u);
    const json search = boundedReply(runHelper({"claude-sessions-search", "--query", "orchard"}, environment));
    EXPECT_EQ(search.value("details", json::object()).value("hits", json::array()).size(), 5u) << search.dump();
}

// A cache as wide as its bound allows many times over, whether in a cache's own shape (a hundred
// thousand rows that are no rows) or not (as many objects at the top level), is read in time linear
// in its length: every list answers within the bounds of a run.
TEST_F(HostileSessionRows, AWideCacheIsReadAtOnce) {
    std::string manyObjects = "[{}";
    for (int index = 1; index < 100000; ++index) manyObjects += ",{}";
    manyObjects += "]";
    const Environment environment = serverless();
    for (const std::string& content :
         {manyObjects, "{\"savedAt\":\"" + nowText() + "\",\"sessions\":" + manyObjects + "}"}) {
        writeFile(cacheFile(), content);
        for (const auto& arguments : {std::vector<std::string>{"claude-sessions", "--quick"},
                                      std::vector<std::string>{"session-pet-live"}}) {
            const json reply = boundedReply(runHelper(arguments, environment));
            EXPECT_EQ(reply.value("ok", false), true) << arguments.front() << ": " << reply.dump().substr(0, 300);
        }
    }
}

TEST_F(HostileSessionRows, ServerRecordsAreReadAsRows) {
    LaunchdFakeServer server(home);
    Environment environment = server.helperEnvironment();
    environment["TZ"] = "UTC";
    {
        KivControlHelper helper(environment);
        helper.ensureDirectories();
        writePrivatePairingToken(helper.paths().envURL(), std::string(40, 'k'));
    }
    const std::string now = nowText();
    server.control().script(json::array({
        {{"path", "/api/health"}, {"json", {{"status", "ok"}}}},
        {{"path", "/api/claude-sessions"}, {"json", {{"enabled", false}}}},
        {{"path", "/api/agent-sessions?limit=80"},
         {"json",
          {{"sessions",
            json::array({{{"session_id", "server-object-name"}, {"display_label", {{"title", "x"}}}, {"modified", now}},
                         {{"session_id", "server-long-name"}, {"display_label", kLongText}, {"project", kLongText},
                          {"modified", now}},
                         {{"session_id", kPathId}, {"display_label", "A path as an id"}, {"modified", now}},
                         {{"session_id", "server-key"}, {"display_label", "deploy with " + kKey + " now"},
                          {"discussion_summary", kKey}, {"last_reply", kKey}, {"modified", now}}})}}}},
    }));
    const json rows = rowsOf({"claude-sessions", "--fresh"}, environment);
    expectReadRows(rows, "claude-sessions --fresh");
    ASSERT_NE(rowWithId(rows, "server-object-name"), nullptr) << rows.dump().substr(0, 500);
    ASSERT_NE(rowWithId(rows, "server-long-name"), nullptr);
    EXPECT_EQ((*rowWithId(rows, "server-long-name"))["name"], std::string(119, 'w') + "…");
    ASSERT_NE(rowWithId(rows, "server-key"), nullptr);
    EXPECT_EQ((*rowWithId(rows, "server-key"))["name"], "deploy with [redacted] now");
}

}  // namespace
