// "session-reveal": validation, open modes and deep links as tables; the live Claude process from
// the registry (two prefix matches, an exact one, a short id that must pick nothing); workspace
// folders; desktop apps found through generated desktop entries.

#include <gtest/gtest.h>

#include "helper/sessions/session_fixtures.h"
#include "sessions/commands/list/session_reveal_command.h"
#include "support/run_program.h"
#include "support/temp_home.h"

namespace {

using nlohmann::json;

const std::string kRevealId = "5e5e5e5e-1111-4222-8333-444455556666";

void writeRegistry(const std::filesystem::path& home, const std::string& file, const json& record) {
    writeFile(home / ".claude/sessions" / file, record.dump());
}

// An environment whose desktop entries and programs all lie under `home`.
Environment desktopEnvironment(const std::filesystem::path& home) {
    return {{"XDG_DATA_HOME", (home / "share").string()},
            {"XDG_DATA_DIRS", (home / "no-system-share").string()},
            {"PATH", (home / "bin").string()}};
}

void installDesktopApp(const std::filesystem::path& home, const std::string& entry, const std::string& exec,
                       const std::string& program, const std::string& windowClass) {
    writeFile(home / "bin" / program, "#!/bin/sh\n");
    std::filesystem::permissions(home / "bin" / program, std::filesystem::perms::owner_all);
    std::string text = "[Desktop Entry]\nType=Application\nExec=" + exec + "\n";
    if (!windowClass.empty()) text += "StartupWMClass=" + windowClass + "\n";
    text += "[Desktop Action new]\nExec=/bin/false\n";
    writeFile(home / "share/applications" / entry, text);
}

TEST(SessionRevealRules, ValidationOpenModesAndDeepLinks) {
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> validation{
        {std::nullopt, "--session is required"},
        {std::string(" \n"), "--session is required"},
        {std::string("../evil"), "invalid session id"},
        {std::string("a/b"), "invalid session id"},
        {kRevealId, std::nullopt},
    };
    for (const auto& [id, error] : validation) EXPECT_EQ(sessionRevealValidationError(id), error) << id.value_or("-");

    const std::vector<std::pair<std::string, std::string>> modes{
        {"claude", "session"}, {"cursor", "chat"}, {"codex", "thread"}, {" CODEX ", "thread"}, {"gemini", "app"}};
    for (const auto& [provider, mode] : modes) EXPECT_EQ(sessionRevealOpenMode(provider), mode) << provider;

    const std::string thread = "01a0451c-a914-7853-8732-14ed944a2d56";
    const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> links{
        {"codex", thread, "codex://threads/" + thread},
        {"Codex", " 01A0451C-A914 ", std::string("codex://threads/01A0451C-A914")},
        {"codex", "new", std::nullopt},
        {"codex", "NEW", std::nullopt},
        {"codex", "../evil", std::nullopt},
        {"codex", "01a0451", std::nullopt},
        {"codex", "01a0451c-zz", std::nullopt},
        {"cursor", "abc", std::nullopt},
        {"claude", kRevealId, std::nullopt},
    };
    for (const auto& [provider, id, link] : links) EXPECT_EQ(sessionRevealDeepLink(provider, id), link) << id;
}

class SessionRevealCommand : public ::testing::Test {
protected:
    TempHome home;

    json reveal(const Arguments& args, const std::optional<std::string>& workDirectory = std::nullopt) const {
        return sessionReveal(home.path(), desktopEnvironment(home.path()), workDirectory, CommandArguments(args));
    }
};

TEST_F(SessionRevealCommand, AnExactRegistryIdWinsOverPrefixesAndAShortIdPicksNothing) {
    writeRegistry(home.path(), "1.json", {{"sessionId", kRevealId.substr(0, 8) + "-aaaa"}, {"pid", 300}});
    writeRegistry(home.path(), "2.json", {{"sessionId", kRevealId.substr(0, 8) + "-bbbb"}, {"pid", 700}, {"entrypoint", "cli"}});
    writeRegistry(home.path(), "3.json", {{"sessionId", kRevealId.substr(0, 8)}, {"pid", 0}});
    writeRegistry(home.path(), "4.json", {{"sessionId", kRevealId.substr(0, 8)}});
    writeRegistry(home.path(), "notes.txt", {{"sessionId", kRevealId.substr(0, 8)}, {"pid", 999}});

    // Two prefix matches: the greater pid. The entries without a usable pid never count.
    json details = reveal({"--session", kRevealId.substr(0, 8)});
    EXPECT_EQ(details["pid"], 700);
    EXPECT_EQ(details["entrypoint"], "cli");
    EXPECT_EQ(details["procStart"], nullptr);

    writeRegistry(home.path(), "5.json",
                  {{"sessionId", kRevealId.substr(0, 8)}, {"pid", 42}, {"entrypoint", "desktop"}, {"procStart", "Mon"}});
    details = reveal({"--session", kRevealId.substr(0, 8)});
    EXPECT_EQ(details["pid"], 42);
    EXPECT_EQ(details["procStart"], "Mon");

    // A one-letter id is a prefix of everything and must never pick a process to focus.
    details = reveal({"--session", "5"});
    EXPECT_EQ(details["pid"], nullptr);
    EXPECT_EQ(details["entrypoint"], nullptr);
    EXPECT_EQ(liveClaudePid("5e5e5e5", home.path() / ".claude/sessions"), std::nullopt);
}

TEST_F(SessionRevealCommand, RepliesWithEveryKeyNullWhereNothingIsKnown) {
    const json details = reveal({"--session", " " + kRevealId + " ", "--provider", " CURSOR "});
    EXPECT_EQ(details, (json{{"provider", "cursor"},
                             {"sessionId", kRevealId},
                             {"app", nullptr},
                             {"bundleId", nullptr},
                             {"path", nullptr},
                             {"pid", nullptr},
                             {"entrypoint", nullptr},
                             {"procStart", nullptr},
                             {"openMode", "chat"},
                             {"deepLink", nullptr}}));
}

TEST_F(SessionRevealCommand, WorkspaceLabelsResolveOnlyToTheWorkFolder) {
    const std::filesystem::path work = home.path() / "projects" / "acme";
    std::filesystem::create_directories(work);
    EXPECT_EQ(resolvedWorkspacePath("acme", work.string()), work.string());
    EXPECT_EQ(resolvedWorkspacePath(" acme ", work.string() + "\n"), work.string());
    EXPECT_EQ(resolvedWorkspacePath("other", work.string()), std::nullopt);
    EXPECT_EQ(resolvedWorkspacePath("", work.string()), std::nullopt);
    EXPECT_EQ(resolvedWorkspacePath("gone", (home.path() / "gone").string()), std::nullopt);
    EXPECT_EQ(resolvedWorkspacePath("acme", std::nullopt), std::nullopt);
    EXPECT_EQ(reveal({"--session", kRevealId, "--workspace", "acme"}, work.string())["path"], work.string());
}

TEST_F(SessionRevealCommand, ACodexRolloutsOwnFolderWinsOverTheLabel) {
    const std::filesystem::path work = home.path() / "acme";
    const std::filesystem::path recorded = home.path() / "tool";
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(recorded);
    const std::string thread = "01a0451c-a914-7853-8732-14ed944a2d56";
    writeFile(home.path() / ".codex/sessions/2026/08/27" / ("rollout-2026-08-27T10-00-00-" + thread + ".jsonl"),
              jsonLines({{{"type", "session_meta"}, {"payload", {{"id", thread}, {"cwd", recorded.string()}}}}}));
    const json details = reveal({"--session", thread, "--provider", "codex", "--workspace", "acme"}, work.string());
    EXPECT_EQ(details["path"], recorded.string());
    EXPECT_EQ(details["deepLink"], "codex://threads/" + thread);
    EXPECT_EQ(details["openMode"], "thread");
}

TEST_F(SessionRevealCommand, DesktopAppsComeFromDesktopEntries) {
    installDesktopApp(home.path(), "claude-desktop.desktop", "claude-desktop %U", "claude-desktop", "");
    installDesktopApp(home.path(), "chatgpt.desktop", "\"" + (home.path() / "bin/chatgpt").string() + "\" --x", "chatgpt",
                      "ChatGPT-Linux");
    json details = reveal({"--session", kRevealId});
    EXPECT_EQ(details["app"], (home.path() / "bin/claude-desktop").string());
    EXPECT_EQ(details["bundleId"], "Claude");
    // Codex is not installed; its second candidate is.
    details = reveal({"--session", kRevealId, "--provider", "codex"});
    EXPECT_EQ(details["app"], (home.path() / "bin/chatgpt").string());
    EXPECT_EQ(details["bundleId"], "ChatGPT-Linux");
    // An entry whose program is missing counts as not installed.
    writeFile(home.path() / "share/applications/cursor.desktop", "[Desktop Entry]\nExec=cursor-missing\n");
    details = reveal({"--session", kRevealId, "--provider", "cursor"});
    EXPECT_EQ(details["app"], nullptr);
    EXPECT_EQ(details["bundleId"], nullptr);
}

TEST_F(SessionRevealCommand, TheHelperRefusesPathShapedIds) {
    Environment environment = home.environment();
    environment["HOME"] = home.path().string();
    const ProgramRun refused = runHelper({"session-reveal", "--session", "../evil"}, environment);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(json::parse(refused.standardOutput)["message"], "invalid session id");
    const ProgramRun ready = runHelper({"session-reveal", "--session", kRevealId}, environment);
    ASSERT_EQ(ready.exitStatus, 0) << ready.standardOutput << ready.standardError;
    EXPECT_EQ(json::parse(ready.standardOutput)["message"], "Session ready");
}

}  // namespace
