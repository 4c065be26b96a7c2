// "claude-session-detail" over generated homes: the newest 120 of 130 turns with the brief over all
// of them, the providers and their failures, and the 64 MiB window bound read from a sparse rollout.

#include <gtest/gtest.h>

#include "helper/sessions/claude_transcript_records.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/commands/list/session_detail_command.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/transcript_lines.h"
#include "support/helper_error_text.h"
#include "support/run_program.h"
#include "support/temp_home.h"

namespace {

using namespace claude_records;
using nlohmann::json;

const std::string kDetailClaudeId = fixtureUUID('a', 1);
const std::string kDetailCodexId = fixtureUUID('c', 2);

// A Claude transcript of `turns` turns (user and assistant by turns), the first user turn unique.
void writeClaudeConversation(const std::filesystem::path& home, int turns) {
    std::vector<json> records{title("Long talk")};
    for (int n = 0; n < turns; ++n) {
        const std::string at = "2026-08-27T10:" + std::string(n / 60 < 10 ? "0" : "") + std::to_string(n / 60) + ":00Z";
        if (n % 2 == 0) {
            records.push_back(user(at, n == 0 ? "the very first question" : "question " + std::to_string(n)));
        } else {
            records.push_back(assistant(at, "m" + std::to_string(n), json::array({text("answer " + std::to_string(n))}),
                                        "end_turn"));
        }
    }
    writeFile(home / ".claude/projects/-Users-x-work-acme" / (kDetailClaudeId + ".jsonl"), jsonLines(records));
}

std::filesystem::path codexRollout(const std::filesystem::path& home) {
    return home / ".codex/sessions/2026/08/27" / ("rollout-2026-08-27T10-00-00-" + kDetailCodexId + ".jsonl");
}

class SessionDetailCommand : public ::testing::Test {
protected:
    TempHome home;
};

TEST_F(SessionDetailCommand, ShowsTheNewest120TurnsAndBriefsAllOfThem) {
    writeClaudeConversation(home.path(), 130);
    const json details = claudeSessionDetail(home.path(), {}, CommandArguments({"--session", kDetailClaudeId}));
    const std::set<std::string> keys{"title",        "cwd",          "branch",           "sessionId", "provider",
                                     "path",         "turns",        "totalTurns",       "omittedTools",
                                     "omittedSidechain", "truncated", "windowed",        "copyText"};
    std::set<std::string> found;
    for (const auto& [key, value] : details.items()) found.insert(key);
    EXPECT_EQ(found, keys);
    EXPECT_EQ(details["turns"].size(), 120u);
    EXPECT_EQ(details["totalTurns"], 130);
    EXPECT_EQ(details["truncated"], true);
    EXPECT_EQ(details["windowed"], false);
    EXPECT_EQ(details["provider"], "claude");
    EXPECT_EQ(details["title"], "Long talk");
    EXPECT_EQ(details["turns"].back()["text"], "answer 129");
    EXPECT_EQ(details["turns"][0]["text"], "question 10");
    EXPECT_NE(details["copyText"].get<std::string>().find("the very first question"), std::string::npos);
}

TEST_F(SessionDetailCommand, ExactlyTheLimitIsNotTruncated) {
    writeClaudeConversation(home.path(), 120);
    const json details = claudeSessionDetail(home.path(), {}, CommandArguments({"--session", kDetailClaudeId}));
    EXPECT_EQ(details["turns"].size(), 120u);
    EXPECT_EQ(details["truncated"], false);
}

TEST_F(SessionDetailCommand, UnknownProvidersReadClaudeAndEchoTheProvider) {
    writeFile(home.path() / ".claude/projects/-Users-x-work" / (kDetailClaudeId + ".jsonl"),
              jsonLines({user("2026-08-27T10:00:00Z", "hello")}));
    const json details = claudeSessionDetail(
        home.path(), {}, CommandArguments({"--session", kDetailClaudeId, "--provider", " Gemini "}));
    EXPECT_EQ(details["provider"], "gemini");
    EXPECT_EQ(details["title"], "hello");
    EXPECT_EQ(details["totalTurns"], 1);
}

TEST_F(SessionDetailCommand, CodexRolloutsPastSixtyFourMebibytesAreWindowed) {
    const std::int64_t bound = 67108864;
    for (const auto& [size, windowed] : std::vector<std::pair<std::int64_t, bool>>{{bound, false}, {bound + 1, true}}) {
        writeSparse(codexRollout(home.path()), size, kFixtureNow);
        const json details = claudeSessionDetail(
            home.path(), {}, CommandArguments({"--session", kDetailCodexId, "--provider", "CODEX "}));
        EXPECT_EQ(details["windowed"], windowed) << size;
        EXPECT_EQ(details["provider"], "codex");
        EXPECT_EQ(details["title"], "Codex session");
        EXPECT_EQ(details["path"], codexRollout(home.path()).string());
        EXPECT_EQ(details["totalTurns"], 0);
    }
}

// A session's detail is titled as its row in the list is: the desktop app's title, the title
// record or the first real prompt, else the folder it ran in; a Codex thread by its name, else its
// first real prompt; the provider's fixed words only when the files give no better name.
TEST_F(SessionDetailCommand, IsTitledAsItsRowInTheList) {
    const std::string marker = "[Request interrupted by user for tool use]";
    const auto claudeUser = [](const std::string& words) {
        json record = user("2026-08-27T10:00:00Z", words);
        record["cwd"] = "/home/admin/.openclaw/workspace";
        return record;
    };
    const auto codexMeta = json{{"type", "session_meta"}, {"payload", {{"id", kDetailCodexId}, {"cwd", "/w/billing"}}}};
    const auto codexUser = [](const std::string& words) {
        return json{{"type", "response_item"}, {"payload", {{"type", "message"}, {"role", "user"}, {"content", words}}}};
    };
    struct Case {
        const char* description;
        const char* provider;
        std::vector<json> records;
        std::string desktopTitle;
        std::string threadName;
        std::string title;
    };
    const Case cases[] = {
        {"title record", "claude", {title("Long talk"), claudeUser("Fix it")}, "", "", "Long talk"},
        {"first prompt", "claude", {claudeUser(marker), claudeUser("Fix the flaky login test\nand more")}, "", "",
         "Fix the flaky login test"},
        {"only a marker", "claude", {claudeUser(marker)}, "", "", "workspace"},
        {"desktop title", "claude", {claudeUser("Fix it")}, "Sidebar name", "", "Sidebar name"},
        {"codex prompt", "codex", {codexMeta, codexUser("<environment_context>x</environment_context>"), codexUser("Fix the export")},
         "", "", "Fix the export"},
        {"codex thread name", "codex", {codexMeta, codexUser("Fix the export")}, "", "Ledger cleanup", "Ledger cleanup"},
        {"codex without a prompt", "codex", {codexMeta}, "", "", "Codex session"},
    };
    const AgentFolders folders = agentFolders(home.path(), {});
    for (const Case& c : cases) {
        std::filesystem::remove_all(home.path() / ".claude");
        std::filesystem::remove_all(home.path() / ".codex");
        std::filesystem::remove_all(folders.claudeDesktopSessions);
        const bool codex = std::string(c.provider) == "codex";
        if (codex) {
            writeFile(codexRollout(home.path()), jsonLines(c.records));
            if (!c.threadName.empty()) {
                writeFile(home.path() / ".codex/session_index.jsonl",
                          json{{"id", kDetailCodexId}, {"thread_name", c.threadName}}.dump() + "\n");
            }
        } else {
            writeFile(home.path() / ".claude/projects/-home-admin--openclaw-workspace" / (kDetailClaudeId + ".jsonl"),
                      jsonLines(c.records));
        }
        if (!c.desktopTitle.empty()) {
            writeFile(folders.claudeDesktopSessions / "account" / "w" / "local_dddddddd-0000-0000-0000-000000000004.json",
                      json{{"sessionId", "local_dddddddd-0000-0000-0000-000000000004"}, {"cliSessionId", kDetailClaudeId},
                           {"title", c.desktopTitle}}.dump());
        }
        const json details = claudeSessionDetail(
            home.path(), {}, CommandArguments({"--session", codex ? kDetailCodexId : kDetailClaudeId, "--provider", c.provider}));
        EXPECT_EQ(details["title"], c.title) << c.description;
        // The hand-off brief names the session by the same title.
        EXPECT_NE(details["copyText"].get<std::string>().find("# Kickstart: " + c.title), std::string::npos) << c.description;
    }
}

TEST_F(SessionDetailCommand, RefusesBlankIdsAndNamesTheProviderOfAMissingTranscript) {
    writeClaudeConversation(home.path(), 2);
    const std::vector<std::pair<Arguments, std::string>> cases{
        {{}, "--session is required"},
        {{"--session", " \n "}, "--session is required"},
        {{"--session", "--provider", "codex"}, "--session is required"},
        {{"--session", kDetailClaudeId.substr(0, 7)}, "No local transcript for this session."},
        {{"--session", "../../etc/passwd"}, "No local transcript for this session."},
        {{"--session", kDetailCodexId, "--provider", "codex"}, "No local Codex transcript for this session."},
        {{"--session", kDetailCodexId, "--provider", "cursor"}, "No local Cursor transcript for this session."},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(helperErrorOf([&, &args = args] { claudeSessionDetail(home.path(), {}, CommandArguments(args)); }),
                  message)
            << (args.empty() ? "" : args.back());
    }
}

// One policy for every agent: a transcript that is a link, or lies in a linked folder, is not the
// session's own file, wherever the link points.
TEST_F(SessionDetailCommand, TranscriptsReachedThroughALinkAreNotRead) {
    const std::filesystem::path outside = home.path() / "outside";
    writeFile(outside / "rollout.jsonl", jsonLines({{{"type", "session_meta"}, {"payload", {{"id", kDetailCodexId}}}}}));
    std::filesystem::create_directories(codexRollout(home.path()).parent_path());
    std::filesystem::create_symlink(outside / "rollout.jsonl", codexRollout(home.path()));

    const std::string cursorId = fixtureUUID('d', 3);
    writeFile(outside / "project/agent-transcripts" / cursorId / (cursorId + ".jsonl"),
              jsonLines({{{"role", "user"}, {"message", {{"content", "from outside"}}}}}));
    std::filesystem::create_directories(home.path() / ".cursor/projects");
    std::filesystem::create_directory_symlink(outside / "project", home.path() / ".cursor/projects/linked");

    EXPECT_EQ(helperErrorOf([&] {
                  claudeSessionDetail(home.path(), {},
                                      CommandArguments({"--session", kDetailCodexId, "--provider", "codex"}));
              }),
              "No local Codex transcript for this session.");
    EXPECT_EQ(
        helperErrorOf([&] {
            claudeSessionDetail(home.path(), {}, CommandArguments({"--session", cursorId, "--provider", "cursor"}));
        }),
        "No local Cursor transcript for this session.");
    // The readers themselves never open a link.
    EXPECT_EQ(readFileWindow(codexRollout(home.path()), 0, 100), std::nullopt);
    bool delivered = false;
    forEachClaudeJsonlLine(codexRollout(home.path()), std::nullopt, false, [&](std::string_view) { delivered = true; });
    EXPECT_FALSE(delivered);
}

TEST_F(SessionDetailCommand, TheHelperReadsTheAccountHome) {
    writeClaudeConversation(home.path(), 4);
    Environment environment = home.environment();
    environment["HOME"] = home.path().string();
    const ProgramRun run = runHelper({"claude-session-detail", "--session", kDetailClaudeId}, environment);
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;
    const json reply = json::parse(run.standardOutput);
    EXPECT_EQ(reply["message"], "Session ready");
    EXPECT_EQ(reply["details"]["totalTurns"], 4);

    const ProgramRun missing = runHelper({"claude-session-detail", "--session", fixtureUUID('e')}, environment);
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(json::parse(missing.standardOutput)["message"], "No local transcript for this session.");
}

}  // namespace
