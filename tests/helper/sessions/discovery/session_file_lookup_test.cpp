#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/session_file_lookup.h"
#include "support/temp_home.h"

namespace {

class SessionFileLookup : public ::testing::Test {
protected:
    std::filesystem::path transcript(const std::string& project, const std::string& id) {
        return writeDated(projects() / project / (id + ".jsonl"), "{}\n", kFixtureNow);
    }
    void desktopRecord(const std::string& folder, const std::string& desktopId, const std::string& content) {
        writeFile(desktop() / "account" / folder / ("local_" + desktopId + ".json"), content);
    }
    std::optional<std::filesystem::path> claude(const std::string& id) {
        return findClaudeSessionFile(id, projects(), desktop());
    }
    std::filesystem::path projects() const { return home.path() / ".claude" / "projects"; }
    std::filesystem::path desktop() const { return home.path() / "claude-code-sessions"; }
    TempHome home;
};

TEST_F(SessionFileLookup, ClaudeByIdPrefixAndDesktopAlias) {
    const std::string a = "abcdef12-0000-0000-0000-000000000001";
    const std::string b = "abcdef12-0000-0000-0000-000000000002";
    const std::string c = "12345678-0000-0000-0000-000000000003";
    const auto fileA = transcript("p1", a);
    transcript("p2", b);
    const auto fileC = transcript("p1", c);
    EXPECT_EQ(claude(a), fileA);
    EXPECT_EQ(claude("12345678"), fileC);
    EXPECT_EQ(claude(" " + c + "\n"), fileC);
    for (const char* none : {"abcdef12", "short", "../etc/passwd", "1234567", "99999999"}) {
        EXPECT_EQ(claude(none), std::nullopt) << none;
    }
    const std::string desktopId = "dddddddd-0000-0000-0000-000000000004";
    desktopRecord("w", desktopId, "{\"cliSessionId\":\"" + c + "\"}");
    EXPECT_EQ(claude(desktopId), fileC);
    EXPECT_EQ(claude("local_" + desktopId), fileC);
    EXPECT_EQ(claude("dddddddd"), fileC);
    EXPECT_EQ(findClaudeSessionFile(desktopId, projects()), std::nullopt);
}

TEST_F(SessionFileLookup, ClaudeRefusesWhatIsAmbiguousOrUnknown) {
    const std::string copied = "abcdef12-0000-0000-0000-000000000001";
    transcript("p1", copied);
    transcript("p2", copied);
    EXPECT_EQ(claude(copied), std::nullopt);

    const std::string target = "eeeeeeee-0000-0000-0000-000000000005";
    const std::string missingTarget = "ffffffff-0000-0000-0000-000000000006";
    transcript("p1", "aaaaaaaa-0000-0000-0000-000000000007");
    desktopRecord("w", "aaaaaaaa-0000-0000-0000-000000000008", "{\"cliSessionId\":\"" + missingTarget + "\"}");
    EXPECT_EQ(claude("aaaaaaaa-0000-0000-0000-000000000008"), std::nullopt);

    const std::string twice = "bbbbbbbb-0000-0000-0000-000000000009";
    transcript("p1", target);
    desktopRecord("w1", twice, "{\"cliSessionId\":\"" + target + "\"}");
    desktopRecord("w2", twice, "{\"cliSessionId\":\"" + copied + "\"}");
    EXPECT_EQ(claude(twice), std::nullopt);

    const std::string invalid = "cccccccc-0000-0000-0000-00000000000a";
    transcript("p1", invalid);
    desktopRecord("w", invalid, R"({"cliSessionId":5})");
    EXPECT_EQ(claude(invalid), std::nullopt);
    const std::string own = "cccccccc-0000-0000-0000-00000000000b";
    const auto ownFile = transcript("p3", own);
    desktopRecord("w", own, R"({"title":"no id"})");
    EXPECT_EQ(claude(own), ownFile);
}

TEST_F(SessionFileLookup, CodexAndCursor) {
    const auto sessions = home.path() / ".codex" / "sessions";
    const auto rollout = writeDated(
        sessions / "2026" / "08" / "27" / "rollout-2026-08-27T10-00-00-aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.jsonl",
        "{}\n", kFixtureNow);
    EXPECT_EQ(findCodexSessionFile("AAAAAAAA-bbbb-cccc-dddd-eeeeeeeeeeee", sessions), rollout);
    EXPECT_EQ(findCodexSessionFile("eeeeeeeeeeee", sessions), rollout);
    EXPECT_EQ(findCodexSessionFile("../etc/passwd", sessions), std::nullopt);
    EXPECT_EQ(findCodexSessionFile("rollout-2026", sessions), std::nullopt);

    const auto projects = home.path() / ".cursor" / "projects";
    const std::string id = "12345678-aaaa-bbbb-cccc-000000000001";
    auto cursorFile = [&](const std::string& project, SessionTime time) {
        return writeDated(projects / project / "agent-transcripts" / id / (id + ".jsonl"), "{}\n", time);
    };
    cursorFile("empty-window", kFixtureNow);
    const auto real = cursorFile("Users-x-acme", secondsBefore(600));
    cursorFile("private-var-folders-x", kFixtureNow);
    EXPECT_EQ(findCursorSessionFile(id, projects), real);
    EXPECT_EQ(findCursorSessionFile("1234567", projects), std::nullopt);
}

}  // namespace
