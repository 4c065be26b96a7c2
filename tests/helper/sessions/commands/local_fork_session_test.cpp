// Finding a fork's child on disk from the reference the server names it by, in generated homes:
// the one transcript whose thread gives the reference, whatever the listing order; nothing for no
// match, a reference two transcripts share, another provider, or a reference of the wrong shape.

#include <gtest/gtest.h>

#include <algorithm>

#include "helper/sessions/claude_transcript_records.h"
#include "helper/sessions/session_fixtures.h"
#include "sessions/commands/chat/local_fork_session.h"
#include "sessions/commands/chat/session_chat_identifiers.h"
#include "support/temp_home.h"

namespace {

using namespace claude_records;
using nlohmann::json;

const SessionTime kForkModified = *parseISODate("2026-08-27T18:49:00Z");

std::filesystem::path claudeForkTranscript(const std::filesystem::path& home, const std::string& project,
                                           const std::string& id, const std::vector<json>& records) {
    return writeDated(home / ".claude/projects" / project / (id + ".jsonl"), jsonLines(records), kForkModified);
}

std::vector<json> titledClaudeRecords(const std::string& words) {
    json opening = user("2026-08-27T18:40:00Z", "first question");
    opening["cwd"] = "/Users/x/work/acme";
    return {title(words), opening};
}

class LocalForkSession : public ::testing::Test {
protected:
    TempHome home;
};

TEST_F(LocalForkSession, TheReferenceSelectsTheChildAmongItsSiblings) {
    const std::string parent = fixtureUUID('a', 1);
    const std::string child = fixtureUUID('a', 2);
    for (int n = 3; n < 9; ++n) claudeForkTranscript(home.path(), "-Users-x-work-acme", fixtureUUID('a', n), titledClaudeRecords("other"));
    claudeForkTranscript(home.path(), "-Users-x-work-acme", parent, titledClaudeRecords("Parent thread"));
    claudeForkTranscript(home.path(), "-Users-x-work-acme", child, titledClaudeRecords("Child thread"));
    writeFile(home.path() / ".claude/projects/-Users-x-work-acme/notes.txt", "not a transcript");

    const std::optional<json> row = localForkSession("claude", sessionForkReference("claude", child), home.path());
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["id"], child);
    EXPECT_EQ((*row)["provider"], "claude");
    EXPECT_EQ((*row)["name"], "Child thread");
    EXPECT_EQ((*row)["workspace"], "acme");
    EXPECT_EQ((*row)["state"], "recent");
    EXPECT_EQ((*row)["alive"], false);
    EXPECT_EQ((*row)["updatedAt"], "2026-08-27T18:49:00Z");
    EXPECT_TRUE(parseISODate((*row)["createdAt"].get<std::string>()));
    EXPECT_EQ(row->size(), 8u);

    // The same id in capitals on disk is still the child, reported lower-case.
    std::string upper = child;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    std::filesystem::rename(home.path() / ".claude/projects/-Users-x-work-acme" / (child + ".jsonl"),
                            home.path() / ".claude/projects/-Users-x-work-acme" / (upper + ".jsonl"));
    EXPECT_EQ(localForkSession("claude", sessionForkReference("claude", child), home.path()).value_or(json())["id"], child);
}

TEST_F(LocalForkSession, AnUntitledChildIsAForkedSession) {
    const std::string child = fixtureUUID('b', 1);
    claudeForkTranscript(home.path(), "-Users-x-work-acme", child,
                         {assistant("2026-08-27T18:40:00Z", "m1", json::array({text("working on it")}), "end_turn")});
    const std::optional<json> row = localForkSession("claude", sessionForkReference("claude", child), home.path());
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["name"], "Forked session");
    EXPECT_EQ((*row)["workspace"], "");
}

TEST_F(LocalForkSession, NoMatchOrTwoMatchesGiveNoRow) {
    const std::string child = fixtureUUID('c', 1);
    claudeForkTranscript(home.path(), "-Users-x-work-acme", child, titledClaudeRecords("Child"));
    EXPECT_EQ(localForkSession("claude", sessionForkReference("claude", fixtureUUID('c', 2)), home.path()), std::nullopt);
    // A Codex reference never names a Claude thread.
    EXPECT_EQ(localForkSession("claude", sessionForkReference("codex", child), home.path()), std::nullopt);
    // The same thread in two project folders counts twice.
    claudeForkTranscript(home.path(), "-Users-x-work-other", child, titledClaudeRecords("Copy"));
    EXPECT_EQ(localForkSession("claude", sessionForkReference("claude", child), home.path()), std::nullopt);
}

TEST_F(LocalForkSession, OtherProvidersAndMisshapenReferencesGiveNoRow) {
    const std::string child = fixtureUUID('d', 1);
    claudeForkTranscript(home.path(), "-Users-x-work-acme", child, titledClaudeRecords("Child"));
    const std::string reference = sessionForkReference("claude", child);
    EXPECT_TRUE(localForkSession("claude", reference, home.path()));
    EXPECT_EQ(localForkSession("cursor", reference, home.path()), std::nullopt);
    EXPECT_EQ(localForkSession("Claude", reference, home.path()), std::nullopt);
    EXPECT_EQ(localForkSession("claude", reference.substr(0, 31), home.path()), std::nullopt);
    EXPECT_EQ(localForkSession("claude", reference + "0", home.path()), std::nullopt);
    EXPECT_EQ(localForkSession("claude", reference.substr(0, 31) + "g", home.path()), std::nullopt);
    EXPECT_EQ(localForkSession("claude", "", home.path()), std::nullopt);
}

TEST_F(LocalForkSession, CodexChildrenAreFoundByTheIdThatEndsTheirRolloutName) {
    const std::string parent = fixtureUUID('e', 1);
    const std::string child = fixtureUUID('e', 2);
    const auto rollout = [&](const std::string& id, const std::string& cwd) {
        const json meta{{"type", "session_meta"}, {"payload", {{"id", id}, {"cwd", cwd}}}};
        return writeDated(home.path() / ".codex/sessions/2026/08/27" / ("rollout-2026-08-27T10-00-00-" + id + ".jsonl"),
                          jsonLines({meta}), kForkModified);
    };
    rollout(parent, "/Users/x/work/parent");
    rollout(child, "/Users/x/work/child");
    const std::optional<json> row = localForkSession("codex", sessionForkReference("codex", child), home.path());
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["id"], child);
    EXPECT_EQ((*row)["provider"], "codex");
    EXPECT_EQ((*row)["workspace"], "child");
    EXPECT_EQ((*row)["name"], "Forked session");
    EXPECT_EQ(localForkSession("claude", sessionForkReference("claude", child), home.path()), std::nullopt);
}

}  // namespace
