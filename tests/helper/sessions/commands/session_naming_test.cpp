// A session is named where its row is made, in the helper, and every command that shows it gives
// the same name and workspace: the user's first own prompt, past the blocks a coding tool sends
// ahead of it, else the workspace read from the folder, never a tool's encoded project folder.
// The files are shaped as the tools write them: a Codex rollout that opens with the tool's
// instructions and environment blocks and a prompt that is a credential alone, a Claude transcript of queued prompts only, and a Cursor
// transcript whose prompts stand between query tags on lines of their own.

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

// The day folder Codex files a rollout under: "yyyy/mm/dd" of its start.
std::string codexDayFolder(SessionTime time) {
    const auto day = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(time));
    char folder[16];
    std::snprintf(folder, sizeof folder, "%04d/%02u/%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return folder;
}

json cursorRecord(const std::string& role, const std::string& text) {
    return {{"role", role}, {"message", {{"content", json::array({{{"type", "text"}, {"text", text}}})}}}};
}

// A home with one Codex rollout, Claude transcripts and a Cursor transcript written lately.
class SessionNaming : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path dotfiles = home.path() / "dotfiles";
        codexId = uuidV7(std::chrono::system_clock::now() - std::chrono::minutes(1), 4);
        writeFile(home.path() / ".codex" / "sessions" / codexDayFolder(std::chrono::system_clock::now()) / ("rollout-2026-12-30T10-00-00-" + codexId + ".jsonl"),
                  jsonLines({
                      {{"type", "session_meta"},
                       {"timestamp", secondsAgoText(60)},
                       {"payload", {{"id", codexId}, {"cwd", dotfiles.string()}, {"originator", "codex_cli_rs"}}}},
                      codexUserMessage("# AGENTS.md instructions for " + dotfiles.string() +
                                       "\n\n<INSTRUCTIONS>\nKeep commits small.\n</INSTRUCTIONS>"),
                      codexUserMessage("<environment_context>\n  <cwd>" + dotfiles.string() +
                                       "</cwd>\n  <shell>zsh</shell>\n</environment_context>"),
                      // A first prompt that was all credential names nothing once redacted.
                      codexUserMessage("sk-ant-api03-" + std::string(40, 'A')),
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
        cursorId = "3f2a1b4c-1111-2222-3333-444455556666";
        // Cursor names a project's folder after its path without the leading "-".
        const std::string cursorFolder = "home-mara-src-walker-shop";
        writeDated(home.path() / ".cursor" / "projects" / cursorFolder / "agent-transcripts" / cursorId /
                       (cursorId + ".jsonl"),
                   jsonLines({
                       cursorRecord("user", "<user_query>\nfix the walker-shop checkout step 3\n</user_query>"),
                       {{"role", "assistant"},
                        {"message",
                         {{"content", json::array({{{"type", "text"}, {"text", "Running the ls command for the checkout."}},
                                                   {{"type", "tool_use"}, {"name", "Shell"}}})}}}},
                       cursorRecord("user", "<user_query>\nnow show me the git status\n</user_query>"),
                       cursorRecord("assistant", "The checkout step is staged."),
                   }),
                   secondsBefore(120, std::chrono::system_clock::now()));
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
    std::string cursorId;
    std::filesystem::path claudeFolder;
};

// One session and the name and workspace its row carries.
struct Expected {
    const char* session;
    std::string id;
    std::string provider;
    std::string name;
    std::string workspace;
    bool onThePet = false;
};

TEST_F(SessionNaming, EveryCommandNamesASessionAsItsRowIsNamed) {
    const Expected sessions[] = {
        {"a Codex rollout opening with the tool's own blocks", codexId, "codex", "How are you doing?", "dotfiles", true},
        {"a Claude transcript of queued prompts in an encoded folder", claudeId, "claude",
         "openclaw-workspace", "openclaw-workspace", false},
        {"a Claude transcript in another user's home folder", restoredId, "claude", "Calibrate the gauge",
         "openclaw-workspace", false},
        {"a Cursor transcript of query prompts", cursorId, "cursor", "now show me the git status", "home-mara-src-walker-shop", true},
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

// A history longer than the list's cap: a Codex rollout past the newest 20 and a Cursor chat past
// the newest 20 (and behind the 80 newest transcripts of all the tools) hold the query in their
// prompts. The search finds both, each named and placed as its row is wherever it is shown.
TEST_F(SessionNaming, ASearchHitPastTheListsCapIsNamedAsItsRow) {
    const SessionTime now = std::chrono::system_clock::now();
    const std::filesystem::path shop = home.path() / "src" / "shop";
    std::string codexCheckout;
    for (int n = 0; n < 30; ++n) {
        const SessionTime started = secondsBefore(120 + 60 * n, now);
        const std::string id = uuidV7(started, 100 + n);
        const std::string prompt = n == 24 ? "Fix the checkout flow" : "Tidy module " + std::to_string(n);
        if (n == 24) codexCheckout = id;
        writeDated(home.path() / ".codex" / "sessions" / codexDayFolder(started) / ("rollout-2026-12-30T10-00-00-" + id + ".jsonl"),
                   jsonLines({{{"type", "session_meta"},
                               {"timestamp", isoString(started)},
                               {"payload", {{"id", id}, {"cwd", shop.string()}, {"originator", "codex_cli_rs"}}}},
                              codexUserMessage(prompt)}),
                   started);
    }
    std::string cursorCheckout;
    for (int n = 0; n < 60; ++n) {
        const std::string id = "4a3b2c1d-0000-4000-8000-" + std::to_string(100000000000 + n);
        const std::string prompt = n == 57 ? "review the checkout totals" : "rename widget " + std::to_string(n);
        if (n == 57) cursorCheckout = id;
        writeDated(home.path() / ".cursor" / "projects" / "home-mara-src-till" / "agent-transcripts" / id / (id + ".jsonl"),
                   jsonLines({cursorRecord("user", "<user_query>\n" + prompt + "\n</user_query>"),
                              cursorRecord("assistant", "Done.")}),
                   secondsBefore(3600.0 * (n + 1), now));
    }
    const Expected sessions[] = {
        {"the 25th newest Codex rollout", codexCheckout, "codex", "Fix the checkout flow", "shop"},
        {"the 58th newest Cursor chat", cursorCheckout, "cursor", "review the checkout totals", "home-mara-src-till"},
    };
    const json hits = details({"claude-sessions-search", "--query", "checkout"}).value("hits", json::array());
    for (const Expected& session : sessions) {
        SCOPED_TRACE(session.session);
        const json* hit = rowWithId(hits, session.id);
        ASSERT_NE(hit, nullptr) << hits.dump();
        EXPECT_EQ(hit->value("name", ""), session.name);
        EXPECT_EQ(hit->value("workspace", ""), session.workspace);
        const json detail = details({"claude-session-detail", "--session", session.id, "--provider", session.provider});
        EXPECT_EQ(detail.value("title", ""), hit->value("name", "")) << "the detail";
    }
}

// What a Cursor transcript says reaches every surface as the person wrote it, never with the query
// tags the agent wraps each prompt in: the rows, the search's names and snippets, the pet, the chat
// and the copy it hands on.
TEST_F(SessionNaming, CursorPromptsReadWithoutTheirQueryTags) {
    std::vector<std::pair<std::string, std::string>> shown;
    const auto rowName = [&](const std::string& surface, const json& rows) {
        const json* row = rowWithId(rows, cursorId);
        ASSERT_NE(row, nullptr) << surface << ": " << rows.dump();
        shown.emplace_back(surface + " name", row->value("name", ""));
    };
    rowName("the walk", details({"claude-sessions", "--fresh"})["sessions"]);
    rowName("the list", details({"claude-sessions", "--quick"})["sessions"]);
    rowName("the pet", details({"session-pet-live"})["sessions"]);
    const json hits = details({"claude-sessions-search", "--query", "checkout"}).value("hits", json::array());
    rowName("the search", hits);
    if (const json* hit = rowWithId(hits, cursorId)) shown.emplace_back("the search snippet", hit->value("snippet", ""));
    const json detail = details({"claude-session-detail", "--session", cursorId, "--provider", "cursor"});
    shown.emplace_back("the chat title", detail.value("title", ""));
    for (const json& turn : detail.value("turns", json::array())) shown.emplace_back("a chat turn", turn.value("text", ""));
    shown.emplace_back("the chat's copy", detail.value("copyText", ""));

    for (const auto& [surface, text] : shown) {
        SCOPED_TRACE(surface);
        EXPECT_EQ(text.find("user_query"), std::string::npos) << text;
        if (surface.ends_with(" name") || surface == "the chat title") EXPECT_EQ(text, "now show me the git status");
    }
    const auto turnTexts = [&] {
        std::vector<std::string> texts;
        for (const auto& [surface, text] : shown) {
            if (surface == "a chat turn") texts.push_back(text);
        }
        return texts;
    }();
    EXPECT_EQ(turnTexts, (std::vector<std::string>{"fix the walker-shop checkout step 3", "Running the ls command for the checkout.",
                                                   "now show me the git status", "The checkout step is staged."}));
}

}  // namespace
