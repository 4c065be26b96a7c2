// The session lists, the pet and the local search of plain rows (folder names, titles and prompts
// that hold no credential's shape) never load the Unicode library: each row's labels pass the
// redaction's byte scan, which hands the regular expressions only a text that could hold a key. A
// row that could hold one loads it, which shows that the check sees the library when it is there.

#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "support/servers/held_reply.h"
#include "support/temp_home.h"
#include "support/unused_port.h"

namespace {

using nlohmann::json;

bool mapsTheUnicodeLibrary(const std::string& mappings) { return mappings.find("libicu") != std::string::npos; }

// A home of one Claude transcript, one Codex rollout and one Cursor chat, each written a minute
// ago, in project folders encoded as the tools encode them; the Claude title is `claudePrompt`.
class SessionListsWithoutICU : public ::testing::Test {
protected:
    void writeHome(const std::string& claudePrompt) {
        const auto now = std::chrono::system_clock::now();
        const auto minuteAgo = secondsBefore(60, now);
        writeDated(home.path() / ".claude/projects/-Users-x-work-p0" / (fixtureUUID('a') + ".jsonl"),
                   jsonLines({{{"type", "user"},
                               {"cwd", "/Users/x/work/p0"},
                               {"message", {{"role", "user"}, {"content", claudePrompt}}}}}),
                   minuteAgo);
        writeDated(home.path() / ".codex/sessions/2026/08/27" /
                       ("rollout-2026-08-27T11-00-00-" + fixtureUUID('b') + ".jsonl"),
                   jsonLines({{{"type", "session_meta"}, {"payload", {{"id", fixtureUUID('b')}, {"cwd", "/Users/x/work/c0"}}}},
                              {{"type", "response_item"},
                               {"payload",
                                {{"type", "message"},
                                 {"role", "user"},
                                 {"content", json::array({{{"type", "input_text"}, {"text", "Task 3"}}})}}}}}),
                   minuteAgo);
        const std::string chat = fixtureUUID('c');
        writeDated(home.path() / ".cursor/projects/Users-x-work-k0/agent-transcripts" / chat / (chat + ".jsonl"),
                   jsonLines({{{"role", "user"},
                               {"message", {{"content", json::array({{{"type", "text"}, {"text", "<user_query>Cursor task</user_query>"}}})}}}}}),
                   minuteAgo);
        environment = home.environment();
        environment["HOME"] = home.path().string();
        environment["TZ"] = "UTC";
        environment["KIV_CONTROL_TEST_API_PORT"] = std::to_string(port);
    }

    HeldReply held(const Arguments& arguments) const {
        HeldReply reply = runHelperHeldAtReply(arguments, environment);
        const json parsed = json::parse(reply.standardOutput, nullptr, false);
        EXPECT_TRUE(parsed.is_object() && parsed.value("ok", false)) << reply.standardOutput;
        return reply;
    }

    TempHome home;
    Environment environment;
    int port = unusedLoopbackPort();
};

TEST_F(SessionListsWithoutICU, PlainRowsNeverLoadTheUnicodeLibrary) {
    writeHome("Please look at module 7");
    // The fresh walk first: it writes the cache the quick list and the pet read back.
    for (const Arguments& arguments : {Arguments{"claude-sessions", "--fresh"}, Arguments{"claude-sessions", "--quick"},
                                       Arguments{"session-pet-live"}, Arguments{"claude-sessions-search", "--query", "module"}}) {
        const HeldReply reply = held(arguments);
        EXPECT_FALSE(mapsTheUnicodeLibrary(reply.mappings)) << arguments.front() << " " << arguments.back();
        // The rows were walked and shown: the check read a process that did the work.
        const json details = json::parse(reply.standardOutput, nullptr, false).value("details", json::object());
        EXPECT_FALSE(details.value("sessions", details.value("hits", json::array())).empty()) << reply.standardOutput;
    }
}

TEST_F(SessionListsWithoutICU, ARowThatCouldHoldAKeyLoadsItForTheRedaction) {
    writeHome("deploy with sk-proj-Zq7Xw2Lp9Rt4Vn6Bm1Kc3Hd8Zq7Xw2Lp9Rt4");
    const HeldReply reply = held({"claude-sessions", "--fresh"});
    EXPECT_TRUE(mapsTheUnicodeLibrary(reply.mappings));
    EXPECT_EQ(reply.standardOutput.find("Zq7Xw2Lp9Rt4Vn6Bm1Kc3Hd8"), std::string::npos) << reply.standardOutput;
}

}  // namespace
