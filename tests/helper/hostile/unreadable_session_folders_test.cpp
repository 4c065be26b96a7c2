// Session folders the helper is not allowed to list, as a folder of another account or one whose
// mode was taken away leaves them, or cannot list whole, as one crowded past what a listing reads:
// the lists and the local search name the agent they could not read (`unread`, `partial`, the
// message saying so) and go on listing what they could, never answering as if that agent had no
// sessions. The superuser lists every folder whatever its mode, so under it the helper runs
// without the powers to override a folder's permissions.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "helper/hostile/bounded_reply.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/agent_files.h"
#include "support/build_tree.h"
#include "support/temp_home.h"
#include "support/test_files.h"
#include "support/unused_port.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kPermissionOverrides = "-dac_override,-dac_read_search";

struct AgentWithALockedFolder {
    std::string provider;
    // A session of the agent under the home, holding `words`, written a minute ago.
    std::function<void(const fs::path& home, const std::string& id, const std::string& words)> write;
    // The folder of the agent's sessions taken away from the helper.
    std::string lockedFolder;
};

std::string writtenNow() { return isoString(std::chrono::system_clock::now()); }

const std::vector<AgentWithALockedFolder>& agentsWithALockedFolder() {
    static const std::vector<AgentWithALockedFolder> all{
        {"claude",
         [](const fs::path& home, const std::string& id, const std::string& words) {
             const std::string project = id == fixtureUUID('a', 1) ? "-Users-x-open" : "-Users-x-locked";
             writeFile(home / ".claude/projects" / project / (id + ".jsonl"),
                       json{{"type", "user"}, {"timestamp", writtenNow()}, {"message", {{"role", "user"}, {"content", words}}}}
                               .dump() + "\n");
         },
         ".claude/projects/-Users-x-locked"},
        {"codex",
         [](const fs::path& home, const std::string& id, const std::string& words) {
             const std::string day = id == fixtureUUID('a', 1) ? "2026/08/26" : "2026/08/27";
             writeFile(home / ".codex/sessions" / day / ("rollout-2026-08-27T10-00-00-" + id + ".jsonl"),
                       json{{"type", "session_meta"}, {"payload", {{"id", id}}}}.dump() + "\n" +
                           json{{"type", "response_item"},
                                {"payload", {{"type", "message"}, {"role", "user"},
                                             {"content", json::array({{{"type", "input_text"}, {"text", words}}})}}}}
                               .dump() + "\n");
         },
         ".codex/sessions/2026/08/27"},
        {"cursor",
         [](const fs::path& home, const std::string& id, const std::string& words) {
             const std::string project = id == fixtureUUID('a', 1) ? "Users-x-open" : "Users-x-locked";
             writeFile(home / ".cursor/projects" / project / "agent-transcripts" / id / (id + ".jsonl"),
                       json{{"role", "user"}, {"message", {{"content", json::array({{{"type", "text"}, {"text", words}}})}}}}
                               .dump() + "\n");
         },
         ".cursor/projects/Users-x-locked/agent-transcripts"},
    };
    return all;
}

std::string lockedAgentName(const ::testing::TestParamInfo<std::size_t>& info) { return agentsWithALockedFolder()[info.param].provider; }

class UnreadableSessionFolders : public ::testing::TestWithParam<std::size_t> {
protected:
    TempHome home;

    void SetUp() override {
        const AgentWithALockedFolder& agent = agentsWithALockedFolder()[GetParam()];
        agent.write(home.path(), fixtureUUID('a', 1), "orchard apples in the open folder");
        agent.write(home.path(), fixtureUUID('b', 2), "orchard apples in the locked folder");
        fs::permissions(home.path() / agent.lockedFolder, fs::perms::none);
    }

    void TearDown() override {
        fs::permissions(home.path() / agentsWithALockedFolder()[GetParam()].lockedFolder, fs::perms::owner_all);
    }

    // The helper's reply, run as the account would run it: without the superuser's power to list
    // a folder whatever its mode.
    json reply(const Arguments& arguments) const {
        Environment environment = home.environment();
        environment["HOME"] = home.path().string();
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(unusedLoopbackPort());
        if (geteuid() != 0) return boundedReply(runHelper(arguments, environment));
        Arguments withoutOverrides{"--bounding-set", kPermissionOverrides, "--", kiv_build::helperBinary};
        withoutOverrides.insert(withoutOverrides.end(), arguments.begin(), arguments.end());
        return boundedReply(runProgram("/usr/bin/setpriv", withoutOverrides, environment));
    }

    // The rows or hits of the command `name`'s reply, once it is checked to name the agent as one
    // whose sessions could not be read.
    json rowsNamingTheAgentUnread(const std::string& name, const Arguments& arguments) const {
        const json answer = reply(arguments);
        const json details = answer.value("details", json::object());
        const std::string provider = agentsWithALockedFolder()[GetParam()].provider;
        EXPECT_EQ(details.value("unread", json::array()), json::array({provider})) << answer.dump();
        EXPECT_EQ(details.value("partial", false), true) << answer.dump();
        EXPECT_NE(answer.value("message", "").find("sessions could not be read"), std::string::npos) << answer.dump();
        return details.value(name == "search" ? "hits" : "sessions", json::array());
    }
};

TEST_P(UnreadableSessionFolders, EveryListAndTheSearchNameTheAgentAndListWhatTheyRead) {
    const std::vector<std::pair<std::string, Arguments>> commands{
        {"quick list", {"claude-sessions", "--quick"}},
        {"fresh list", {"claude-sessions", "--fresh"}},
        {"search", {"claude-sessions-search", "--query", "orchard apples"}},
    };
    for (const auto& [name, arguments] : commands) {
        SCOPED_TRACE(name);
        const json rows = rowsNamingTheAgentUnread(name, arguments);
        ASSERT_EQ(rows.size(), 1u) << rows.dump();
        const std::string id = rows[0].value("id", "");
        EXPECT_TRUE(!id.empty() && fixtureUUID('a', 1).starts_with(id)) << rows.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Agents, UnreadableSessionFolders, ::testing::Range<std::size_t>(0, 3), lockedAgentName);

// The same folder left readable but crowded past what a listing reads: the walk stops at the bound
// and says so as it says of a folder it could not list, and lists the rest.
class CrowdedSessionFolders : public UnreadableSessionFolders {
protected:
    void SetUp() override {
        const AgentWithALockedFolder& agent = agentsWithALockedFolder()[GetParam()];
        agent.write(home.path(), fixtureUUID('a', 1), "orchard apples in the open folder");
        agent.write(home.path(), fixtureUUID('b', 2), "orchard apples in the crowded folder");
        const fs::path crowded = home.path() / agent.lockedFolder;
        for (std::size_t index = 0; index < kMaximumFolderEntries; ++index) {
            const int descriptor = open((crowded / ("note-" + std::to_string(index))).c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            ASSERT_GE(descriptor, 0);
            close(descriptor);
        }
    }
    void TearDown() override {}
};

TEST_P(CrowdedSessionFolders, EveryListAndTheSearchSayTheyStoppedReading) {
    for (const auto& [name, arguments] : std::vector<std::pair<std::string, Arguments>>{
             {"fresh list", {"claude-sessions", "--fresh"}},
             {"search", {"claude-sessions-search", "--query", "orchard apples"}}}) {
        SCOPED_TRACE(name);
        const json rows = rowsNamingTheAgentUnread(name, arguments);
        bool openListed = false;
        for (const json& row : rows) {
            const std::string id = row.value("id", "");
            openListed = openListed || (!id.empty() && fixtureUUID('a', 1).starts_with(id));
        }
        EXPECT_TRUE(openListed) << rows.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Agents, CrowdedSessionFolders, ::testing::Range<std::size_t>(0, 3), lockedAgentName);

}  // namespace
