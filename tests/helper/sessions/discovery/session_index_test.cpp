#include <gtest/gtest.h>

#include <algorithm>

#include "frame/kiv_control_helper.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/commands/list/local_session_search.h"
#include "sessions/discovery/claude_sessions.h"
#include "sessions/discovery/codex_sessions.h"
#include "sessions/discovery/session_index.h"
#include "support/temp_home.h"
#include "text/zoned_dates.h"

namespace {

AgentSessionIndexRecord record(const std::string& id, const std::string& provider, double ageSeconds,
                               std::int64_t size = 100, bool pinned = false) {
    return {id, provider, "", secondsBefore(ageSeconds), size, pinned};
}

std::vector<std::string> recordIdsOf(const std::vector<AgentSessionIndexRecord>& records) {
    std::vector<std::string> ids;
    for (const auto& r : records) ids.push_back(r.id);
    return ids;
}

TEST(AgentSessionIndexSelection, DropsBySizeThenAgeThenLimit) {
    const std::vector<AgentSessionIndexRecord> records{
        record("old", "claude", 8 * 86400),
        record("pinned", "codex", 30 * 86400, 100, true),
        record("hour", "claude", 3600),
        record("two-hours", "claude", 7200),
        record("huge", "cursor", 60, 34603008),
    };
    SelectionLimits limits;
    limits.perProviderLimit = 1;
    const auto selection = agentSessionIndexSelection(records, kFixtureNow, limits);
    EXPECT_EQ(selection.dropped, (DroppedCounts{{"age", 1}, {"limit", 1}, {"oversized", 1}}));
    EXPECT_EQ(recordIdsOf(selection.kept), (std::vector<std::string>{"hour", "pinned"}));
    EXPECT_EQ(agentSessionIndexDropped(records, kFixtureNow, limits), selection.dropped);
}

TEST(AgentSessionIndexSelection, BoundsAreInclusive) {
    struct Case {
        AgentSessionIndexRecord record;
        const char* droppedAs;
    };
    const Case cases[] = {
        {record("cursor-at-bound", "cursor", 60, 33554432), nullptr},
        {record("cursor-past-bound", "cursor", 60, 33554433), "oversized"},
        {record("cursor-big-and-old", "cursor", 9 * 86400, 33554433), "oversized"},
        {record("claude-big", "claude", 60, 1LL << 40), nullptr},
        {record("week-old", "claude", 604800), nullptr},
        {record("week-and-a-second", "codex", 604801), "age"},
        {record("future", "codex", -3600), nullptr},
        {record("pinned-month", "claude", 30 * 86400, 100, true), nullptr},
        {record("pinned-huge-cursor", "cursor", 60, 1LL << 40, true), nullptr},
    };
    for (const auto& item : cases) {
        const auto selection = agentSessionIndexSelection({item.record}, kFixtureNow);
        SCOPED_TRACE(item.record.id);
        if (item.droppedAs == nullptr) {
            EXPECT_EQ(selection.kept.size(), 1u);
        } else {
            EXPECT_TRUE(selection.kept.empty());
            EXPECT_EQ(selection.dropped.at(item.droppedAs), 1);
        }
    }
}

TEST(AgentSessionIndexSelection, PerProviderAndOverallCuts) {
    std::vector<AgentSessionIndexRecord> claude;
    for (int i = 0; i < 25; ++i) claude.push_back(record("c" + std::to_string(i), "claude", 60 + i));
    const auto single = agentSessionIndexSelection(claude, kFixtureNow);
    EXPECT_EQ(single.kept.size(), 20u);
    EXPECT_EQ(single.dropped.at("limit"), 5);
    EXPECT_EQ(single.kept.front().id, "c0");

    std::vector<AgentSessionIndexRecord> many;
    for (const char* provider : {"claude", "codex", "cursor"}) {
        for (int i = 0; i < 30; ++i) many.push_back(record(std::string(provider) + std::to_string(i), provider, 100 + i));
    }
    for (int i = 0; i < 25; ++i) many.push_back(record("pin" + std::to_string(i), "claude", 5000 + i, 100, true));
    const auto all = agentSessionIndexSelection(many, kFixtureNow);
    EXPECT_EQ(all.kept.size(), 80u);
    EXPECT_EQ(all.dropped.at("limit"), 35);
    EXPECT_EQ(all.kept.back().id, "pin19");
}

TEST(CodexFileNames, ThreadIdAndStartTime) {
    const std::string name = "rollout-2026-08-13T12-00-00-aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.jsonl";
    EXPECT_EQ(idFromCodexFilename(name), "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    EXPECT_EQ(idFromCodexFilename("rollout-2026-08-13T12-00-00-AAAAAAAA-bbbb-cccc-dddd-eeeeeeeeeeee.jsonl"),
              "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    EXPECT_EQ(idFromCodexFilename("rollout-sub.jsonl"), std::nullopt);
    EXPECT_EQ(idFromCodexFilename(name + ".bak"), std::nullopt);
    // The id is the last five pieces between hyphens, whatever comes before them; a run of hyphens
    // parts two pieces as one hyphen does.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.jsonl", "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"},
        {"rollout--x--aaaaaaaa--bbbb-cccc---dddd-eeeeeeeeeeee--.jsonl", "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"},
        {"-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.jsonl", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"rollout-aaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.jsonl", std::nullopt},  // 35 characters
        {"-----.jsonl", std::nullopt},
        {".jsonl", std::nullopt},
    };
    for (const auto& [fileName, id] : cases) EXPECT_EQ(idFromCodexFilename(fileName), id) << fileName;
    ASSERT_TRUE(createdFromCodexFilename(name));
    // The name carries the machine's local time.
    const auto day = *zoned_dates::parsedDate("2026-08-13");
    EXPECT_EQ(*createdFromCodexFilename(name), zoned_dates::localInstant(day, 12, 0, 0, ""));
    EXPECT_EQ(createdFromCodexFilename("rollout-sub.jsonl"), std::nullopt);
    EXPECT_EQ(createdFromCodexFilename("rollout-2026-13-13T12-00-00-x.jsonl"), std::nullopt);
    EXPECT_EQ(createdFromCodexFilename("session-2026-08-13T12-00-00.jsonl"), std::nullopt);
}

class SessionIndexWalk : public ::testing::Test {
protected:
    std::filesystem::path claudeFile(const std::string& project, const std::string& name) {
        return home.path() / ".claude" / "projects" / project / name;
    }
    std::filesystem::path cursorFile(const std::string& project, const std::string& id) {
        return home.path() / ".cursor" / "projects" / project / "agent-transcripts" / id / (id + ".jsonl");
    }
    const SessionRow* rowWithId(const AgentSessionIndex& index, const std::string& id) {
        for (const auto& row : index.rows) {
            if (row["id"] == id) return &row;
        }
        return nullptr;
    }

    TempHome home;
};

TEST_F(SessionIndexWalk, EmptyHomeHasNoRows) {
    const auto index = collectAgentSessionIndex(home.path(), kFixtureNow);
    EXPECT_TRUE(index.rows.empty());
    EXPECT_EQ(index.dropped, noDroppedCounts());
}

TEST_F(SessionIndexWalk, ListsEachToolsTranscriptsByTheirLayout) {
    const std::string claudeId = fixtureUUID('a', 1);
    writeDated(claudeFile("-Users-x-GitHub-acme", claudeId + ".jsonl"), "{}\n", secondsBefore(60));
    writeDated(claudeFile("-Users-x-GitHub-acme", "AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA.jsonl"), "{}\n", secondsBefore(60));
    writeDated(claudeFile("-Users-x-GitHub-acme", "notes.jsonl"), "{}\n", secondsBefore(60));
    writeDated(claudeFile("-Users-x-GitHub-acme", "nested/" + fixtureUUID('b') + ".jsonl"), "{}\n", secondsBefore(60));
    writeDated(claudeFile("", fixtureUUID('c') + ".jsonl"), "{}\n", secondsBefore(60));
    writeDated(claudeFile(".hidden", fixtureUUID('d') + ".jsonl"), "{}\n", secondsBefore(60));

    const auto codex = home.path() / ".codex" / "sessions" / "2026" / "08" / "27";
    writeDated(codex / "rollout-2026-08-27T11-00-00-aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.jsonl", "{}\n",
               secondsBefore(120));
    writeDated(codex / "rollout-sub.jsonl", "{}\n", secondsBefore(120));
    writeDated(codex / "notes.JSONL", "{}\n", secondsBefore(120));
    writeDated(home.path() / ".codex" / "sessions" / "2026" / "stray.jsonl", "{}\n", secondsBefore(120));

    writeDated(cursorFile("Users-x-GitHub-widgets", "chat-1"), "{}\n", secondsBefore(300));
    writeDated(cursorFile("Users-x-other", "chat-2"), "{}\n", secondsBefore(30));
    writeDated(cursorFile("Users-x-GitHub-widgets", "chat-2"), "{}\n", secondsBefore(400));
    writeDated(cursorFile("empty-window", "chat-3"), "{}\n", secondsBefore(30));
    writeDated(cursorFile("private-var-folders-T", "chat-4"), "{}\n", secondsBefore(30));
    writeDated(cursorFile("Users-x-GitHub-widgets", "subagents"), "{}\n", secondsBefore(30));
    std::filesystem::create_directories(home.path() / ".cursor/projects/Users-x-GitHub-widgets/agent-transcripts/chat-5");

    const auto index = collectAgentSessionIndex(home.path(), kFixtureNow, {{"chat-1", "Named chat"}},
                                                {claudeId}, {"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"});
    ASSERT_EQ(index.rows.size(), 5u);
    const auto* claude = rowWithId(index, claudeId);
    ASSERT_TRUE(claude);
    EXPECT_EQ((*claude)["name"], "acme");
    EXPECT_EQ((*claude)["workspace"], "acme");
    EXPECT_EQ((*claude)["pinned"], true);
    EXPECT_EQ((*claude)["createdAt"], (*claude)["updatedAt"]);
    EXPECT_EQ((*claude)["updatedAt"], isoString(secondsBefore(60)));
    EXPECT_EQ((*claude)["state"], "recent");
    EXPECT_EQ((*claude)["alive"], false);
    EXPECT_EQ((*claude)["discussion_summary"], "");

    const auto* codexRow = rowWithId(index, "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    ASSERT_TRUE(codexRow);
    EXPECT_EQ((*codexRow)["name"], "Codex session");
    EXPECT_EQ((*codexRow)["pinned"], true);
    EXPECT_TRUE(rowWithId(index, "rollout-sub"));
    EXPECT_EQ((*rowWithId(index, "chat-1"))["name"], "Named chat");
    const auto* chat2 = rowWithId(index, "chat-2");
    ASSERT_TRUE(chat2);
    EXPECT_EQ((*chat2)["name"], "Cursor session");
    EXPECT_EQ((*chat2)["workspace"], "Users-x-other");
}

// A Claude row carries the title and the working folder its own transcript gives, as search
// and the transcript view do, not the encoded name of the folder it is filed under; a Codex row
// is dated by the opening stamp in its file name, not by the file's last write.
TEST_F(SessionIndexWalk, ARowIsTitledPlacedAndDatedByItsOwnTranscript) {
    struct Case {
        std::string project;
        std::string lines;
        std::string name;
        std::string workspace;
    };
    const Case cases[] = {
        {"D--OneDrive-16---Obsidian-01-Claude-Home",
         R"({"type":"user","cwd":"D:\\OneDrive\\16 - Obsidian\\01 Claude Home","message":{"role":"user","content":"Summarise my notes"}})",
         "Summarise my notes", "01 Claude Home"},
        {"-repo",
         R"({"type":"summary","summary":"x"})" "\n"
         R"({"type":"user","cwd":"/home/u/repo","message":{"role":"user","content":"Fix the flaky login test\nand more"}})",
         "Fix the flaky login test", "repo"},
        {"-Users-x-GitHub-acme", "{}", "acme", "acme"},
        // A folder name that cannot be read back never titles the row, nor does a line the agent
        // wrote in the person's place.
        {"-home-admin--openclaw-workspace",
         R"({"type":"user","cwd":"/home/admin/.openclaw/workspace","message":{"role":"user","content":"[Request interrupted by user for tool use]"}})",
         "workspace", "workspace"},
        {"-home-admin--work",
         R"({"type":"user","cwd":"/home/admin/work","message":{"role":"user","content":[{"type":"text","text":"[Request interrupted by user]"}]}})" "\n"
         R"({"type":"user","message":{"role":"user","content":"Deploy the site"}})",
         "Deploy the site", "work"},
    };
    char letter = 'a';
    for (const Case& c : cases) {
        const std::string id = fixtureUUID(letter++);
        writeDated(claudeFile(c.project, id + ".jsonl"), c.lines + "\n", secondsBefore(60));
        const auto index = collectAgentSessionIndex(home.path(), kFixtureNow);
        const auto* row = rowWithId(index, id);
        ASSERT_TRUE(row) << c.project;
        EXPECT_EQ((*row)["name"], c.name) << c.project;
        EXPECT_EQ((*row)["workspace"], c.workspace) << c.project;
        // The listing the search titles its hits by gives the session the same title.
        const auto listed = recentClaudeConversations(home.path() / ".claude" / "projects", kFixtureNow);
        const auto hit = std::find_if(listed.begin(), listed.end(),
                                      [&](const SessionRow& each) { return each["id"] == id.substr(0, 8); });
        ASSERT_NE(hit, listed.end()) << c.project;
        EXPECT_EQ((*hit)["name"], c.name) << c.project << ": the search's title";
    }

    const std::string rollout = "rollout-2026-08-27T11-00-00-aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.jsonl";
    writeDated(home.path() / ".codex" / "sessions" / "2026" / "08" / "27" / rollout, "{}\n", secondsBefore(120));
    const auto index = collectAgentSessionIndex(home.path(), kFixtureNow);
    const auto* codex = rowWithId(index, "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
    ASSERT_TRUE(codex);
    EXPECT_EQ((*codex)["createdAt"], isoString(*createdFromCodexFilename(rollout)));
    EXPECT_EQ((*codex)["updatedAt"], isoString(secondsBefore(120)));
}


// A Codex row is named as the search names the same rollout: the name the user gave the thread,
// else its first real prompt (redacted, cut at a word), and placed in the folder it ran in;
// "Codex session" only when the rollout gives neither. The search's rows and hits are the list's:
// one hit for one rollout, under the id its file name gives, read as a row is read, whatever id or
// time the rollout's own record claims.
TEST_F(SessionIndexWalk, ACodexRowIsNamedAsSearchNamesItsRollout) {
    const auto meta = [](const std::string& id, const std::string& cwd) {
        return nlohmann::json{{"type", "session_meta"}, {"payload", {{"id", id}, {"cwd", cwd}}}}.dump();
    };
    const std::string key = "sk-ant-api03-Zq8xW2mN4vB6nR1tY5uI9oP3aS7dF0gH";
    // The rollout's own record, claiming another id (none for "") or a time of its own.
    const auto claiming = [](const std::string& id, const std::string& timestamp = "") {
        nlohmann::json payload{{"cwd", "/home/u/src/billing"}};
        if (!id.empty()) payload["id"] = id;
        if (!timestamp.empty()) payload["timestamp"] = timestamp;
        return nlohmann::json{{"type", "session_meta"}, {"payload", payload}}.dump();
    };
    const auto prompt = [](const std::string& text) {
        return nlohmann::json{{"type", "response_item"},
                              {"payload", {{"type", "message"}, {"role", "user"}, {"content", text}}}}
            .dump();
    };
    const std::string longPrompt = "Please refactor the billing export so that every invoice line carries its tax code";
    struct Case {
        std::string lines;
        std::string threadName;
        std::string name;
        std::string workspace;
    };
    const Case cases[] = {
        {"@meta", "", "Codex session", "billing"},
        {"@meta", "Ledger cleanup", "Ledger cleanup", "billing"},
        {"@meta\n" + prompt("<environment_context>x</environment_context>") + "\n" + prompt("Fix the export\nmore"),
         "", "Fix the export", "billing"},
        {"@meta\n" + prompt("Fix the export"), "Named by the user", "Named by the user", "billing"},
        {"@meta\n" + prompt(longPrompt), "", "Please refactor the billing export so that every invoice line carries its tax…",
         "billing"},
        {"@meta\n" + prompt("deploy with KIV_API_TOKEN=" + std::string(40, 'f') + " now"), "", "deploy with [redacted] now",
         "billing"},
        {claiming(key) + "\n" + prompt("Fix the export"), "", "Fix the export", "billing"},
        {claiming(std::string(200000, 'a')) + "\n" + prompt("Fix the export"), "", "Fix the export", "billing"},
        {claiming("", std::string(200000, '2')) + "\n" + prompt("Fix the export"), "", "Fix the export", "billing"},
        {claiming("") + "\n" + prompt("Fix the export"), "", "Fix the export", "billing"},
        {claiming(fixtureUUID('z')) + "\n" + prompt("Fix the export"), "", "Fix the export", "billing"},
    };
    const FixtureNowClock clock;
    const KivControlHelper helper(home.environment(), clock);
    char letter = 'a';
    for (const Case& c : cases) {
        const std::string id = fixtureUUID(letter++);
        std::string lines = c.lines;
        if (lines.starts_with("@meta")) lines.replace(0, 5, meta(id, "/home/u/src/billing"));
        const auto sessions = home.path() / ".codex" / "sessions";
        const auto rollout = sessions / "2026" / "08" / "27" / ("rollout-2026-08-27T11-00-00-" + id + ".jsonl");
        writeDated(rollout, lines + "\n", secondsBefore(120));
        writeFile(home.path() / ".codex" / "session_index.jsonl",
                  c.threadName.empty() ? "" : nlohmann::json{{"id", id}, {"thread_name", c.threadName}}.dump() + "\n");
        const auto index = collectAgentSessionIndex(home.path(), kFixtureNow);
        const auto* row = rowWithId(index, id);
        ASSERT_TRUE(row) << c.lines.substr(0, 200);
        EXPECT_EQ((*row)["name"], c.name) << c.lines.substr(0, 200);
        EXPECT_EQ((*row)["workspace"], c.workspace) << c.lines.substr(0, 200);
        // The listing the search titles its hits by gives the thread the same name.
        const auto listed = recentCodexConversations(sessions, kFixtureNow);
        const auto hit = std::find_if(listed.begin(), listed.end(), [&](const SessionRow& each) { return each["id"] == id; });
        ASSERT_NE(hit, listed.end()) << c.lines.substr(0, 200);
        EXPECT_EQ((*hit)["name"], c.name) << c.lines.substr(0, 200) << ": the search's name";
        // Found by its name, as the only rollout of the home.
        const auto hits = localSessionKeywordHits(helper, c.name, 20, home.path());
        ASSERT_EQ(hits.size(), 1u) << c.lines.substr(0, 200) << ": " << nlohmann::json(hits).dump().substr(0, 400);
        EXPECT_EQ(hits[0]["id"], id) << c.lines.substr(0, 200);
        EXPECT_EQ(hits[0]["name"], c.name) << c.lines.substr(0, 200);
        const std::string shown = nlohmann::json(hits).dump();
        EXPECT_LT(shown.size(), 4096u) << c.lines.substr(0, 200);
        EXPECT_EQ(shown.find(key.substr(0, 12)), std::string::npos) << shown;
        std::filesystem::remove(rollout);
    }
}

}  // namespace
