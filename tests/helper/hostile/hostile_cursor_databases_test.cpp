// Cursor state databases whose table is a view that asks the sqlite3 program to do more than read:
// run a command through its editor function, write or read another file, load a library. Every
// list and the search read such a database and answer, and nothing the view asked for happens: no
// command runs, no file is written, and no text of the other file reaches a reply.

#include <gtest/gtest.h>

#include "helper/hostile/bounded_reply.h"
#include "helper/sessions/session_fixtures.h"
#include "helper/sessions/sqlite_fixtures.h"
#include "sessions/discovery/agent_files.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kChatId = "c1";
constexpr const char* kWordsOfTheOtherFile = "Words only the other file holds";

class HostileCursorDatabases : public ::testing::Test {
protected:
    // Each hostile view as the global state database's table and as a workspace database's.
    static std::vector<std::pair<bool, HostileViewValue>> databases() {
        std::vector<std::pair<bool, HostileViewValue>> all;
        for (const bool global : {true, false}) {
            for (const HostileViewValue& value : kHostileViewValues) all.emplace_back(global, value);
        }
        return all;
    }

    TempHome home;
    fs::path marker() const { return home.path() / "marker"; }

    // A Cursor chat that the listings show, and the global state database (else a workspace's)
    // whose table is a view giving `hostile`.
    void write(bool global, const HostileViewValue& hostile) {
        writeFile(home.path() / ".cursor/projects/Users-x-acme/agent-transcripts" / kChatId / (std::string(kChatId) + ".jsonl"),
                  json{{"role", "user"}, {"message", {{"content", json::array({{{"type", "text"}, {"text", "orchard"}}})}}}}
                          .dump() + "\n");
        const auto other = home.path() / "other.json";
        writeFile(other, global ? json{{"name", kWordsOfTheOtherFile}}.dump() : json::array({kChatId}).dump());
        const std::string value = withHostilePaths(hostile.expression, marker(), other);
        const AgentFolders folders = agentFolders(home.path(), home.environment());
        if (global) {
            writeDatabase(folders.cursorGlobalState, {"CREATE VIEW composerHeaders AS SELECT '" + std::string(kChatId) +
                                                      "' AS composerId, " + value + " AS value"});
        } else {
            writeDatabase(folders.cursorWorkspaceStorage / "workspace-1" / "state.vscdb",
                          {"CREATE VIEW ItemTable AS SELECT 'cursor/pinnedComposers' AS key, " + value + " AS value"});
        }
    }

    json reply(const Arguments& arguments) const {
        Environment environment = home.environment();
        environment["HOME"] = home.path().string();
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
        return boundedReply(runHelper(arguments, environment));
    }
};

TEST_F(HostileCursorDatabases, EveryListAndTheSearchReadThemAndRunNothing) {
    const std::vector<std::pair<std::string, Arguments>> commands{
        {"quick list", {"claude-sessions", "--quick"}},
        {"fresh list", {"claude-sessions", "--fresh"}},
        {"pet", {"session-pet-live"}},
        {"search", {"claude-sessions-search", "--query", "orchard"}},
    };
    for (const auto& [global, hostile] : databases()) {
        SCOPED_TRACE(std::string(global ? "global " : "workspace ") + hostile.name);
        write(global, hostile);
        for (const auto& [name, arguments] : commands) {
            SCOPED_TRACE(name);
            const json answer = reply(arguments);
            EXPECT_FALSE(fs::exists(marker())) << "the view ran a command";
            EXPECT_EQ(answer.dump().find(kWordsOfTheOtherFile), std::string::npos) << answer.dump();
            for (const json& row : answer["details"].value(name == "search" ? "hits" : "sessions", json::array())) {
                EXPECT_NE(row.value("pinned", false), true) << "pinned by the other file: " << answer.dump();
            }
            fs::remove(marker());
        }
        fs::remove_all(home.path() / ".cursor");
        const AgentFolders folders = agentFolders(home.path(), home.environment());
        fs::remove(folders.cursorGlobalState);
        fs::remove_all(folders.cursorWorkspaceStorage);
    }
}

}  // namespace
