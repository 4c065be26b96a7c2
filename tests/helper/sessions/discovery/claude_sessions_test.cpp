#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "sessions/discovery/walk_budget.h"
#include "sessions/discovery/claude_sessions.h"
#include "sessions/discovery/message_text.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;

json userRecord(const json& content) { return {{"type", "user"}, {"message", {{"content", content}}}}; }
json titleRecord(const std::string& title) { return {{"type", "custom-title"}, {"customTitle", title}}; }

TEST(ClaudeMessageText, ProseBlocksAndPictures) {
    struct Case {
        json content;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"  hello \n", "hello"},
        {"   ", std::nullopt},
        {json::array({{{"type", "image"}}, {{"type", "thinking"}, {"thinking", "x"}}}), "[image attached]"},
        {json::array({{{"type", "text"}, {"text", "a"}}, {{"type", "image_url"}}, {{"type", "input_text"}, {"text", "b"}},
                      {{"type", "tool_use"}}, {{"type", "tool_result"}, {"text", "out"}}}),
         "a\n\nb\n\n[image attached]"},
        // A prompt in query tags reads as its words alone, whatever the agent put around it.
        {json::array({{{"type", "text"}, {"text", "<attached_files>a.ts</attached_files>\n<user_query>\n fix it \n</user_query>"}},
                      {{"type", "image"}}}),
         "fix it\n\n[image attached]"},
        {"</user_query> kept <user_query>", "</user_query> kept <user_query>"},
        {json::array({{{"type", "text"}, {"text", "a"}}, "not an object"}), std::nullopt},
        {42, std::nullopt},
    };
    for (const auto& item : cases) EXPECT_EQ(claudeMessageText({{"content", item.content}}), item.text) << item.content;
    EXPECT_EQ(claudeMessageText(json::object()), std::nullopt);
}

std::string repeatedTitlePiece(const std::string& piece, int times) {
    std::string text;
    for (int n = 0; n < times; ++n) text += piece;
    return text;
}

TEST(FirstLineTitle, QueryTagsLinesAndCut) {
    struct Case {
        std::string text;
        std::string title;
    };
    const Case cases[] = {
        {"before <user_query>\n  Fix the login page\n</user_query> after", "Fix the login page"},
        {"<b></b>\n\n  second line\nthird", "second line"},
        {"</user_query> x <user_query>", "x"},
        {"\t\xC2\xA0 spaced \xC2\xA0", "spaced"},
        {std::string(100, 'w'), std::string(79, 'w') + "…"},
        {repeatedTitlePiece("words ", 20), repeatedTitlePiece("words ", 12) + "words…"},
        {"token KIV_API_TOKEN=" + std::string(40, 'f'), "token [redacted]"},
        // A line that was all credential titles nothing; the next line with words does.
        {"KIV_API_TOKEN=" + std::string(40, 'f'), ""},
        {"  sk-ant-api03-" + std::string(40, 'A') + " \nfix the build", "fix the build"},
        {"<only-tags>", ""},
        {"", ""},
        // A tag is "<", at least one character other than ">", then ">", across lines too.
        {"a <> b", "a <> b"},
        {"a<<b>c", "a c"},
        {"x < y and y > z", "x   z"},
        {"<a\nb>tail", "tail"},
        {"keep < this", "keep < this"},
        {"keep > this", "keep > this"},
        {"<b>caf\u00e9</b> \u65e5\u672c", "caf\u00e9  \u65e5\u672c"},
        // A tag inside a credential leaves none of it shown, read as written or without its tags.
        {"key sk-ant-api0<b>3ABCDEFGHIJKLMNOP here", "key [redacted] here"},
        {"token KIV_API_TOKEN=abc<x y>def end", "token [redacted] end"},
        {"see <i>sk-ant-</i>api03ABCDEFGH <b>x</b>", "see  [redacted]  x"},
    };
    for (const auto& item : cases) EXPECT_EQ(firstLineTitle(item.text), item.title) << item.text;
}

TEST(WrapperPrompts, StartsOnly) {
    for (const char* wrapper : {"<env>", "  SYSTEM INSTRUCTIONS: x", "You are an agent", "You are QA Agent", "Message Type: x",
                                "# AGENTS.md instructions for /Users/mara/dotfiles\n\n<INSTRUCTIONS>\nx\n</INSTRUCTIONS>"}) {
        EXPECT_TRUE(isWrapperPrompt(wrapper)) << wrapper;
    }
    for (const char* prompt : {"Please read SYSTEM INSTRUCTIONS", "Fix it", "system instructions",
                               "Follow the AGENTS.md instructions for this repo", "# AGENTS.md"}) {
        EXPECT_FALSE(isWrapperPrompt(prompt)) << prompt;
    }
}

class ClaudeSessions : public ::testing::Test {
protected:
    std::filesystem::path transcript(const std::string& project, const std::string& id, const std::vector<json>& records,
                                     double ageSeconds = 60) {
        return writeDated(projects() / project / (id + ".jsonl"), jsonLines(records), secondsBefore(ageSeconds));
    }
    std::filesystem::path projects() const { return home.path() / ".claude" / "projects"; }
    const SessionRow* row(const std::vector<SessionRow>& rows, const std::string& id) {
        for (const auto& r : rows) {
            if (r["id"] == id) return &r;
        }
        return nullptr;
    }
    TempHome home;
};

TEST_F(ClaudeSessions, TitleRecordsHeadAndTail) {
    const auto file = transcript("p", fixtureUUID('a'), {titleRecord("First"), userRecord("mentions custom-title"),
                                                          titleRecord("  Second  ")});
    EXPECT_EQ(lastCustomTitle(file), "Second");
    EXPECT_EQ(lastCustomTitle(home.path() / "missing.jsonl"), std::nullopt);

    const std::string filler = jsonLines({userRecord(std::string(1000, 'f'))});
    std::string big = jsonLines({titleRecord("Head title")});
    while (big.size() < 300000) big += filler;
    const std::string middle = jsonLines({titleRecord("Middle title")});
    std::string bigWithMiddle = big + middle;
    while (bigWithMiddle.size() < 400000) bigWithMiddle += filler;
    writeFile(home.path() / "big.jsonl", bigWithMiddle);
    EXPECT_EQ(lastCustomTitle(home.path() / "big.jsonl"), "Head title");
    // A cut character at the tail window's edge does not hide the tail's records.
    std::string tail = "\xA9\n" + jsonLines({titleRecord("Tail title")});
    tail += std::string(65536 - tail.size() - 1, ' ') + "\n";
    writeFile(home.path() / "tail.jsonl", bigWithMiddle + "x\xC3" + tail);
    EXPECT_EQ(lastCustomTitle(home.path() / "tail.jsonl"), "Tail title");
}

TEST_F(ClaudeSessions, FirstPromptSkipsToolResultsAndSidechains) {
    json toolResult = userRecord("tool output");
    toolResult["toolUseResult"] = nullptr;
    json sidechain = userRecord("subagent");
    sidechain["isSidechain"] = true;
    const auto file = transcript("p", fixtureUUID('b'), {toolResult, sidechain, userRecord("<tag>\n"),
                                                          userRecord("Real prompt with Bearer " + std::string(20, 'z'))});
    EXPECT_EQ(firstClaudeUserTitle(file), "Real prompt with [redacted]");
}

TEST_F(ClaudeSessions, SidebarTitleDesktopThenRecordThenPrompt) {
    const std::string a = fixtureUUID('a', 1);
    const std::string b = fixtureUUID('b', 2);
    const std::string c = fixtureUUID('c', 3);
    transcript("p", a, {titleRecord("Record A"), userRecord("Prompt A")});
    transcript("p", b, {titleRecord("Record B")});
    transcript("p", c, {userRecord("Prompt C")});
    ClaudeDesktopIndex index;
    index[a] = ClaudeDesktopSession{"desk", a, "Desktop A", "", kFixtureNow, kFixtureNow};
    index[a.substr(0, 8)] = index[a];
    EXPECT_EQ(claudeSidebarTitle(a.substr(0, 8), projects(), index), "Desktop A");
    EXPECT_EQ(claudeSidebarTitle(b, projects(), index), "Record B");
    EXPECT_EQ(claudeSidebarTitle(c.substr(0, 8), projects(), index), "Prompt C");
    EXPECT_EQ(claudeCustomTitle(b.substr(0, 8), projects()), "Record B");
    EXPECT_EQ(claudeCustomTitle(b.substr(0, 7), projects()), std::nullopt);
}

TEST_F(ClaudeSessions, RecentListingWithStarsLiveIdsAndDesktopSessions) {
    const std::string fresh = fixtureUUID('1');
    const std::string old = fixtureUUID('2');
    const std::string live = fixtureUUID('3');
    const std::string warm = fixtureUUID('4');
    const std::string desktopBacked = fixtureUUID('5');
    json ranElsewhere = userRecord("Fresh prompt");
    ranElsewhere["cwd"] = "/home/x/widgets";
    transcript("-Users-x-GitHub-acme", fresh, {ranElsewhere}, 60);
    transcript("-Users-x-GitHub-acme", old, {titleRecord("Old but starred")}, 30 * 86400);
    transcript("-Users-x-GitHub-acme", live, {userRecord("Live one")}, 30);
    transcript("-Users-x-GitHub-acme", warm, {userRecord("ready")}, 30);
    transcript("-Users-x-GitHub-acme", desktopBacked, {titleRecord("Record")}, 120);
    for (int i = 0; i < 3; ++i) transcript("other", fixtureUUID('6', i), {userRecord("filler")}, 3600 + i);

    ClaudeDesktopIndex index;
    const ClaudeDesktopSession titled{"dddddddd-0000-0000-0000-000000000001", desktopBacked, "Desktop title", "/w/d",
                                      secondsBefore(100), secondsBefore(5000)};
    index[titled.id] = titled;
    index[desktopBacked] = titled;
    const ClaudeDesktopSession starredDesktop{"eeeeeeee-0000-0000-0000-000000000002", "", "", "/w/e",
                                              secondsBefore(20 * 86400), secondsBefore(21 * 86400)};
    index[starredDesktop.id] = starredDesktop;
    const ClaudeDesktopSession liveDesktop{"ffffffff-0000-0000-0000-000000000003", live, "Live desk", "",
                                           secondsBefore(10), secondsBefore(10)};
    index[liveDesktop.id] = liveDesktop;

    ClaudeListingOptions options;
    options.liveIds = {live.substr(0, 8)};
    options.limit = 3;
    options.starredIds = {old, starredDesktop.id};
    options.desktopIndex = index;
    const auto rows = recentClaudeConversations(projects(), kFixtureNow, options);

    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{starredDesktop.id, old.substr(0, 8), fresh.substr(0, 8),
                                             desktopBacked.substr(0, 8), fixtureUUID('6', 0).substr(0, 8)}));
    EXPECT_EQ((*row(rows, fresh.substr(0, 8)))["name"], "Fresh prompt");
    EXPECT_EQ((*row(rows, fresh.substr(0, 8)))["workspace"], "widgets") << "where it ran, not where it is filed";
    EXPECT_EQ((*row(rows, desktopBacked.substr(0, 8)))["name"], "Desktop title");
    EXPECT_EQ((*row(rows, starredDesktop.id))["name"], "Claude session");
    EXPECT_EQ((*row(rows, starredDesktop.id))["workspace"], "e");
    EXPECT_EQ((*row(rows, starredDesktop.id))["pinned"], true);
    EXPECT_EQ((*row(rows, old.substr(0, 8)))["status"], "recent");

    const auto withoutProjects = recentClaudeConversations(home.path() / "none", kFixtureNow, options);
    EXPECT_EQ(withoutProjects.size(), 2u);
}

TEST_F(ClaudeSessions, OnlyTheTranscriptsTheListingCanKeepAreOpenedNewestFirst) {
    for (int i = 0; i < 30; ++i) {
        transcript(i % 2 ? "-Users-x-GitHub-acme" : "other", fixtureUUID('7', i), {userRecord("Prompt " + std::to_string(i))},
                   60 + i);
    }
    ClaudeListingOptions options;
    options.limit = 5;
    const auto unbudgeted = recentClaudeConversations(projects(), kFixtureNow, options);
    CountingLeapingClock clock;
    WalkBudget budget(clock, 60);
    options.budget = &budget;

    const auto rows = recentClaudeConversations(projects(), kFixtureNow, options);

    EXPECT_EQ(rows, unbudgeted);
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Prompt 0", "Prompt 1", "Prompt 2", "Prompt 3", "Prompt 4"}));
    EXPECT_EQ(clock.readings(), 1 + 5) << "one reading to start the budget, then one per transcript opened";
    EXPECT_EQ(budget.skipped(), 0);
}

TEST_F(ClaudeSessions, ASpentBudgetOpensNoMoreTranscriptsAndCountsOnlyRowsTheListingCouldKeep) {
    for (int i = 0; i < 30; ++i) transcript("p", fixtureUUID('8', i), {userRecord("Prompt " + std::to_string(i))}, 60 + i);
    ClaudeListingOptions options;
    options.limit = 5;
    options.starredIds = {fixtureUUID('8', 29)};
    CountingLeapingClock clock(1);
    WalkBudget budget(clock, 2.5);
    options.budget = &budget;

    const auto rows = recentClaudeConversations(projects(), kFixtureNow, options);

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["name"], "Prompt 0");
    EXPECT_EQ(rows[1]["name"], "Prompt 1");
    EXPECT_EQ(budget.skipped(), 4) << "three of the newest five and the starred one";
}

}  // namespace
