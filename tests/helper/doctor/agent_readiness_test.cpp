// The readings of coding-tool output that decide what the status and the doctor say: version
// tokens, Cursor's "about" text, e-mail scrubbing and the health-derived readiness keys.

#include <gtest/gtest.h>

#include "status/agent_readiness.h"

namespace {

using nlohmann::json;

TEST(VersionToken, PicksTheFirstWordThatStartsWithANumberAndADot) {
    const struct {
        json value;
        std::optional<std::string> token;
    } cases[] = {
        {"2.0.14 (Claude Code)", "2.0.14"},
        {"codex-cli 0.46.0", "0.46.0"},
        {"1.2.3-beta", "1.2.3-beta"},
        {"(1.4.2)", "1.4.2"},
        {"tool\t3.1", "3.1"},
        {"v2.0.1 then 4.5", "4.5"},                       // "v2.0.1" starts with a letter
        {"qwen2.5-coder", std::nullopt},                   // a model name is no version
        {"12", std::nullopt},                              // no dot
        {".5 beta", std::nullopt},                         // starts with the dot
        {"version\n1.2", std::nullopt},                    // a line break does not cut words
        {"\u0663.\u0661 build", "\u0663.\u0661"},          // Arabic-Indic digits are numbers too
        {"", std::nullopt},
        {2.5, std::nullopt},
        {nullptr, std::nullopt},
        {json::array({"1.2.3"}), std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(versionToken(testCase.value), testCase.token) << testCase.value.dump();
    }
}

TEST(ParseCursorAbout, ReadsTheVersionAndWhetherAnAddressIsSignedIn) {
    const std::string signedIn =
        "About Cursor CLI\n\nCLI Version         2026.07.23-e383d2b\nModel               auto\n"
        "User Email          someone@example.com\n";
    const struct {
        std::string output;
        CursorAbout about;
    } cases[] = {
        {signedIn, {"connected", "2026.07.23-e383d2b"}},
        {"CLI Version         2026.07.23-e383d2b\nUser Email          Not logged in\n",
         {"signInRequired", "2026.07.23-e383d2b"}},
        {"CLI Version 1.0\n", {"signInRequired", "1.0"}},
        {"User Email:\n", {"signInRequired", std::nullopt}},                      // only a colon after the label
        {"User Email   no address here\n", {"signInRequired", std::nullopt}},     // no "@"
        {"User Email  NOT LOGGED IN @ all\n", {"signInRequired", std::nullopt}},  // the sign-out words win
        {"  User Email: a@b.io  \r\n", {"connected", std::nullopt}},              // trimmed lines
        {"User Emails a@b.io\n", {"signInRequired", std::nullopt}},               // not the label
        {"user email a@b.io\n", {"signInRequired", std::nullopt}},                // labels are case-sensitive
        {"CLI Version\n", {"signInRequired", "Version"}},  // a line of two words gives its second
        {"CLI Version 1.0\nCLI Version 2.0 beta\n", {"signInRequired", "2.0 beta"}},  // the last line wins
        {"CLI Versions 9.9\n", {"signInRequired", std::nullopt}},
        {"", {"signInRequired", std::nullopt}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(parseCursorAbout(testCase.output), testCase.about) << testCase.output;
    }
}

TEST(StripEmails, ReplacesEveryAddressWhateverItsCase) {
    const struct {
        std::string text;
        std::string stripped;
    } cases[] = {
        {"signed in as someone@example.com", "signed in as <redacted-email>"},
        {"SOMEONE@EXAMPLE.COM and b.c+d@mail.example.org", "<redacted-email> and <redacted-email>"},
        {"no address here", "no address here"},
        {"a@b.c is not an address", "a@b.c is not an address"},  // the last label needs two letters
        {"user@localhost", "user@localhost"},
        {"", ""},
    };
    for (const auto& testCase : cases) EXPECT_EQ(stripEmails(testCase.text), testCase.stripped) << testCase.text;
}

TEST(AgentCliStatusFields, TakesReadinessFromFeaturesAndVersionsFromTheTopLevel) {
    const json health = {{"features", {{"claude", true}, {"codex", "yes"}}},
                         {"claude", "2.0.14 (Claude Code)"},
                         {"codex", "codex-cli 0.46.0"}};
    EXPECT_EQ(agentCliStatusFields(std::optional<json>(std::in_place, health)), (json{{"claudeCliReady", true},
                                                                                {"claudeCliVersion", "2.0.14"},
                                                                                {"codexCliReady", nullptr},
                                                                                {"codexCliVersion", "0.46.0"}}));
}

TEST(AgentCliStatusFields, IsAllNullWithoutAHealthReplyOrFeatures) {
    const json allNull = {{"claudeCliReady", nullptr},
                          {"claudeCliVersion", nullptr},
                          {"codexCliReady", nullptr},
                          {"codexCliVersion", nullptr}};
    EXPECT_EQ(agentCliStatusFields(std::nullopt), allNull);
    EXPECT_EQ(agentCliStatusFields(json{{"features", json::array()}, {"claude", 2.0}}), allNull);
}

}  // namespace
