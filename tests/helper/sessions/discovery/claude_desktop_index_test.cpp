#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/claude_desktop_index.h"
#include "support/temp_home.h"

namespace {

using Fields = DesktopMetadataFields;

TEST(DesktopMetadataPrefix, RecoversTopLevelStringMembersOfACutHead) {
    const std::string longMember = std::string(9000, 'x');
    const std::string cli = "abcdef12-0000-0000-0000-000000000001";
    struct Case {
        const char* description;
        std::string head;
        Fields fields;
        bool complete;
    };
    const Case cases[] = {
        {"whole object", R"( {"title":"T","cwd":"/w","n":3} )", {{"title", "T"}, {"cwd", "/w"}, {"n", std::nullopt}}, true},
        {"empty object", "{}", {}, true},
        {"no object", "[1]", {}, false},
        {"cut inside a value", R"({"title":"T","cwd":"/wor)", {{"title", "T"}}, false},
        {"cut inside a character", "{\"title\":\"caf\xC3", {}, false},
        {"cut after a member", R"({"title":"T",)", {{"title", "T"}}, false},
        {"member past 8 KiB", "{\"notes\":\"" + longMember + "\",\"cliSessionId\":\"" + cli + "\"}",
         {{"notes", longMember}, {"cliSessionId", cli}}, true},
        {"nested member does not count", R"({"settings":{"cliSessionId":"x","a":[1,"}"]},"title":"T"})",
         {{"settings", std::nullopt}, {"title", "T"}}, true},
        {"duplicate member", R"({"cliSessionId":"a","cliSessionId":"a"})", {{"cliSessionId", std::nullopt}}, true},
        {"escapes decoded", R"({"title":"a\"b\u00e9\\"})", {{"title", "a\"b\xC3\xA9\\"}}, true},
        {"bad separator", R"({"title" "T"})", {}, false},
    };
    for (const auto& item : cases) {
        const auto result = desktopMetadataPrefix(item.head);
        EXPECT_EQ(result.fields, item.fields) << item.description;
        EXPECT_EQ(result.complete, item.complete) << item.description;
    }
}

TEST(NormalizeClaudeSessionId, TrimsLowercasesAndDropsThePrefix) {
    EXPECT_EQ(normalizeClaudeSessionId(" LOCAL_ABCDEF12-AB\n"), "abcdef12-ab");
    EXPECT_EQ(normalizeClaudeSessionId("local_"), "");
    EXPECT_EQ(normalizeClaudeSessionId("abc"), "abc");
}

class ClaudeDesktopFiles : public ::testing::Test {
protected:
    std::filesystem::path writeSession(const std::string& folder, const std::string& id, const std::string& content,
                                       SessionTime modified) {
        return writeDated(root() / "account" / folder / ("local_" + id + ".json"), content, modified);
    }
    std::filesystem::path root() const { return home.path() / "claude-code-sessions"; }
    TempHome home;
};

TEST_F(ClaudeDesktopFiles, HeadsMarkWhatCannotBeTrusted) {
    const std::string uuid = "abcdef12-0000-0000-0000-000000000001";
    struct Case {
        const char* description;
        std::string content;
        std::string cli;
    };
    const Case cases[] = {
        {"prefixed upper-case id", R"({"title":"T","cliSessionId":"LOCAL_ABCDEF12-0000-0000-0000-000000000001"})", uuid},
        {"number", R"({"cliSessionId":5})", kDesktopCliInvalid},
        {"no UUID", R"({"cliSessionId":"abc"})", kDesktopCliInvalid},
        {"twice", "{\"cliSessionId\":\"" + uuid + "\",\"cliSessionId\":\"" + uuid + "\"}", kDesktopCliInvalid},
        {"cut before it", R"({"title":"T","cwd":"/w)", kDesktopCliUnreadable},
        {"whole object without it", R"({"title":"T"})", ""},
    };
    for (const auto& item : cases) {
        const auto file = writeSession("w", "x", item.content, kFixtureNow);
        EXPECT_EQ(peekClaudeDesktopHead(file).cliSessionId, item.cli) << item.description;
    }
    const auto unreadable = peekClaudeDesktopHead(root() / "missing.json");
    EXPECT_EQ(unreadable.cliSessionId, kDesktopCliUnreadable);
    EXPECT_EQ(unreadable.title, "");
    const auto titled = writeSession("w", "t", "{\"title\":\"" + std::string(130, 'y') + "\"}", kFixtureNow);
    EXPECT_EQ(peekClaudeDesktopHead(titled).title, std::string(119, 'y') + "…");
}

TEST_F(ClaudeDesktopFiles, IndexAnswersForDesktopIdCliIdAndShortIds) {
    const std::string desktopA = "11111111-aaaa-0000-0000-000000000001";
    const std::string desktopB = "11111111-bbbb-0000-0000-000000000002";
    const std::string cli = "22222222-0000-0000-0000-000000000003";
    writeSession("one", desktopA, R"({"title":"Older","cwd":"/w/a","cliSessionId":")" + cli + "\"}", secondsBefore(600));
    writeSession("two", desktopB, R"({"title":"Newer"})", secondsBefore(60));
    writeSession("two", "short", R"({"title":"Too short"})", secondsBefore(60));
    writeFile(root() / ".hidden" / ("local_" + fixtureUUID('9') + ".json"), R"({"title":"Hidden"})");

    const auto index = loadClaudeDesktopIndex(root());
    ASSERT_TRUE(index.contains(desktopA));
    EXPECT_EQ(index.at(desktopA).cliSessionId, cli);
    EXPECT_EQ(index.at(cli).title, "Older");
    EXPECT_EQ(index.at("22222222").title, "Older");
    EXPECT_EQ(index.at("11111111").title, "Newer");
    EXPECT_EQ(index.at(desktopB).cliSessionId, "");
    EXPECT_FALSE(index.contains("short"));
    EXPECT_FALSE(index.contains(fixtureUUID('9')));
    EXPECT_TRUE(loadClaudeDesktopIndex(home.path() / "missing").empty());
}

TEST_F(ClaudeDesktopFiles, FindsASessionFileByIdOrPrefix) {
    const std::string id = "abcdef12-0000-0000-0000-000000000001";
    const auto file = writeSession("workspace", id, "{}", kFixtureNow);
    EXPECT_EQ(findClaudeDesktopFile("abcdef12", root()), file);
    EXPECT_EQ(findClaudeDesktopFile("LOCAL_" + id, root()), file);
    for (const char* refused : {"abcdef1", "../abcdef12", "abcdef12/..", "zzzzzzzz"}) {
        EXPECT_EQ(findClaudeDesktopFile(refused, root()), std::nullopt) << refused;
    }
}

}  // namespace
