// A session is named where its row is made, in the helper, and every command that shows it gives
// the same name and workspace: the user's first own prompt, past the blocks a coding tool sends
// ahead of it, else the workspace read from the folder, never a tool's encoded project folder.
// The files are shaped as the tools write them: a Codex rollout that opens with the tool's
// instructions and environment blocks, and a Claude transcript of queued prompts only.

#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "support/run_program.h"
#include "support/temp_home.h"
#include "support/uuid_v7.h"

namespace {

using nlohmann::json;

std::string secondsAgoText(int seconds) {
    return isoString(secondsBefore(seconds, std::chrono::system_clock::now()));
}

// The folder name the coding tools give a project's transcripts: every "/" and "." of its path a "-".
std::string encodedProjectFolder(const std::filesystem::path& folder) {
    std::string name = folder.string();
    for (char& c : name) {
        if (c == '/' || c == '.') c = '-';
    }
    return name;
}

json codexUserMessage(const std::string& text) {
    return {{"type", "response_item"},
            {"timestamp", secondsAgoText(30)},
            {"payload",
             {{"type", "message"}, {"role", "user"}, {"content", json::array({{{"type", "input_text"}, {"text", text}}})}}}};
}

// A home with one Codex rollout and one Claude transcript, both written a minute ago.
class SessionNaming : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path dotfiles = home.path() / "dotfiles";
        codexId = uuidV7(std::chrono::system_clock::now() - std::chrono::minutes(1), 4);
        const auto day = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
        char folder[16];
        std::snprintf(folder, sizeof folder, "%04d/%02u/%02u", static_cast<int>(day.year()),
                      static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
        writeFile(home.path() / ".codex" / "sessions" / folder / ("rollout-2026-12-30T10-00-00-" + codexId + ".jsonl"),
                  jsonLines({
                      {{"type", "session_meta"},
                       {"timestamp", secondsAgoText(60)},
                       {"payload", {{"id", codexId}, {"cwd", dotfiles.string()}, {"originator", "codex_cli_rs"}}}},
                      codexUserMessage("# AGENTS.md instructions for " + dotfiles.string() +
                                       "\n\n<INSTRUCTIONS>\nKeep commits small.\n</INSTRUCTIONS>"),
                      codexUserMessage("<environment_context>\n  <cwd>" + dotfiles.string() +
                                       "</cwd>\n  <shell>zsh</shell>\n</environment_context>"),
                      codexUserMessage("How are you doing?"),
                      {{"type", "response_item"},
                       {"timestamp", secondsAgoText(20)},
                       {"payload",
                        {{"type", "message"},
                         {"role", "assistant"},
                         {"content", json::array({{{"type", "output_text"}, {"text", "Doing well, thanks."}}})}}}},
                  }));

        // The thread is open in a Codex process, so the pet shows it too.
        writeFile(home.path() / ".codex" / "thread-writer-locks" / (codexId + ".lock"), "");

        claudeId = "5d4c3b2a-1111-4222-8333-444455556666";
        claudeFolder = home.path() / ".claude" / "projects" / encodedProjectFolder(home.path() / ".openclaw" / "workspace");
        writeDated(claudeFolder / (claudeId + ".jsonl"),
                   jsonLines({
                       {{"type", "queue-operation"}, {"operation", "enqueue"}, {"timestamp", secondsAgoText(70)},
                        {"sessionId", claudeId}, {"content", "look at the heartbeat"}},
                       {{"type", "queue-operation"}, {"operation", "dequeue"}, {"timestamp", secondsAgoText(65)},
                        {"sessionId", claudeId}},
                   }),
                   secondsBefore(60, std::chrono::system_clock::now()));
        // A project folder of another user's home (a restored backup), its transcript naming no folder.
        restoredId = "6e5d4c3b-2222-4333-8444-555566667777";
        writeDated(home.path() / ".claude" / "projects" / "-home-admin--openclaw-workspace" / (restoredId + ".jsonl"),
                   jsonLines({{{"type", "user"},
                               {"timestamp", secondsAgoText(600)},
                               {"message", {{"role", "user"}, {"content", "Calibrate the gauge"}}}}}),
                   secondsBefore(600, std::chrono::system_clock::now()));
        environment = home.environment();
        environment["HOME"] = home.path().string();
        environment["TZ"] = "UTC";
    }

    json details(const Arguments& arguments) const {
        const ProgramRun run = runHelper(arguments, environment);
        const json reply = json::parse(run.standardOutput, nullptr, false);
        EXPECT_TRUE(reply.is_object() && reply.contains("details")) << run.standardOutput << run.standardError;
        return reply.is_object() ? reply.value("details", json::object()) : json::object();
    }

    static const json* rowWithId(const json& rows, const std::string& id) {
        if (!rows.is_array()) return nullptr;
        for (const auto& row : rows) {
            if (row.is_object() && row.value("id", "") == id) return &row;
        }
        return nullptr;
    }

    TempHome home;
    Environment environment;
    std::string codexId;
    std::string claudeId;
    std::string restoredId;
    std::filesystem::path claudeFolder;
};

TEST_F(SessionNaming, EveryCommandNamesASessionAsItsRowIsNamed) {
    struct Expected {
        const char* session;
        std::string id;
        std::string provider;
        std::string name;
        std::string workspace;
        bool onThePet;
    };
    const Expected sessions[] = {
        {"a Codex rollout opening with the tool's own blocks", codexId, "codex", "How are you doing?", "dotfiles", true},
        {"a Claude transcript of queued prompts in an encoded folder", claudeId, "claude",
         "openclaw-workspace", "openclaw-workspace", false},
        {"a Claude transcript in another user's home folder", restoredId, "claude", "Calibrate the gauge",
         "openclaw-workspace", false},
    };
    // The walk first, then the same rows read back from the cache it wrote.
    const json walked = details({"claude-sessions", "--fresh"})["sessions"];
    const json list = details({"claude-sessions", "--quick"})["sessions"];
    const json pet = details({"session-pet-live", "--quick"})["sessions"];
    for (const Expected& session : sessions) {
        SCOPED_TRACE(session.session);
        for (const auto& [surface, rows] : {std::pair{"the walk", &walked}, std::pair{"the list", &list},
                                            std::pair{"the pet", &pet}}) {
            if (rows == &pet && !session.onThePet) continue;
            const json* row = rowWithId(*rows, session.id);
            ASSERT_NE(row, nullptr) << surface << ": " << rows->dump();
            EXPECT_EQ(row->value("name", ""), session.name) << surface;
            // A thread the pet finds open in a Codex process has no workspace of its own there.
            if (rows != &pet) EXPECT_EQ(row->value("workspace", ""), session.workspace) << surface;
        }
        const json detail = details({"claude-session-detail", "--session", session.id, "--provider", session.provider});
        EXPECT_EQ(detail.value("title", ""), session.name) << "the detail";
    }
    const json search = details({"claude-sessions-search", "--query", "doing"});
    const json hits = search.value("hits", json::array());
    const json* hit = rowWithId(hits, codexId);
    ASSERT_NE(hit, nullptr) << search.dump();
    EXPECT_EQ(hit->value("name", ""), "How are you doing?") << "the search";
    EXPECT_EQ(hit->value("workspace", ""), "dotfiles") << "the search";
    const json restored = details({"claude-sessions-search", "--query", "gauge"}).value("hits", json::array());
    ASSERT_FALSE(restored.empty()) << "the search";
    EXPECT_EQ(restored.front().value("name", ""), "Calibrate the gauge") << "the search";
    EXPECT_EQ(restored.front().value("workspace", ""), "openclaw-workspace") << "the search";
}

}  // namespace
