// A Claude Code session named by its Claude desktop sidebar title (found from its presence id or
// through the desktop session it continues) in the list and the live overlay, and the local
// keyword search: short tokens count, listed titles score at once, and a transcript's body is
// searched and reported under the session's sidebar title.

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "http/http_message_rules.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "selftest/fixtures/session_title_folder.h"
#include "sessions/commands/list/local_session_search.h"
#include "sessions/commands/list/session_keyword_scoring.h"
#include "sessions/discovery/agent_files.h"
#include "sessions/discovery/claude_desktop_index.h"
#include "sessions/discovery/claude_sessions.h"

namespace {

// Builds two separate sets of fixtures: a title folder for the listing and the live overlay, and a
// search home for the keyword search. In both, a transcript and a desktop file are joined by
// session id, and the desktop file's title is the name expected back. Fixtures are added in steps,
// and each search runs while only the files it should depend on exist, so moving a write above an
// earlier check weakens that check. The last part joins a transcript to a desktop session with a
// different id.
constexpr const char* kSidebarLiveSession = "c0ffeeee-aaaa-bbbb-cccc-ddddeeee0001";
// The desktop files below spell this title out again inside their JSON, so a change here has to be
// made there too.
constexpr const char* kSidebarTitle = "POS complexity and competitive challenges";

// One row with the name is enough, so further hits and the order of the rows do not affect a
// check.
bool sidebarAnyNamed(const std::vector<nlohmann::json>& rows, const std::string& name) {
    return std::any_of(rows.begin(), rows.end(), [&](const nlohmann::json& row) { return textEntryIs(row, "name", name); });
}

}  // namespace

void sidebarTitleAndKeywordSearchChecks(SelfTestRun& run) {
    const std::filesystem::path titleFolder = selfTestTitleFolder(run);
    const std::filesystem::path desktopSessions = titleFolder / "claude-code-sessions";
    const std::filesystem::path desktopWorkspace = desktopSessions / "account" / "workspace";
    // The id sits between "local_" and ".json". The same file name is used again later under the
    // search home.
    const std::string liveFile = std::string("local_") + kSidebarLiveSession + ".json";
    const std::filesystem::path liveTranscript = titleFolder / "proj" / (std::string(kSidebarLiveSession) + ".jsonl");
    // The prompt gives the session a second possible name, which the listing must pass over for
    // the sidebar title. The dash is written as its three UTF-8 bytes.
    selfTestWriteFile(liveTranscript,
                      "{\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":\"Split by severity \xE2\x80\x94 this is the one that matters.\"}}\n");
    // The listing below is for recent conversations, so the modification time is set explicitly.
    selfTestSetModificationTime(liveTranscript, std::chrono::system_clock::now());
    selfTestWriteFile(desktopWorkspace / liveFile,
                      R"({"sessionId":"local_c0ffeeee-aaaa-bbbb-cccc-ddddeeee0001","cwd":"/Users/pelmor/Documents/GitHub/QX-Harbor-Deck","title":"POS complexity and competitive challenges"})" "\n");
    {
        const std::string message = "an 8-char live id still finds the Claude Code sidebar file";
        run.expect(
            [&] {
                // The search starts at the top folder and has to go down through "account" and
                // "workspace" to reach the file. It is given only the first eight characters of
                // the id.
                const auto found = findClaudeDesktopFile("c0ffeeee", desktopSessions);
                return found && found->filename() == liveFile;
            },
            message);
    }
    ClaudeListingOptions listing;
    // Without this root the listing would not be pointed at the fixture's desktop files, and the
    // sidebar title could not be expected.
    listing.desktopSessionsRoot = desktopSessions;
    const std::vector<SessionRow> sidebarRows =
        recentClaudeConversations(titleFolder, std::chrono::system_clock::now(), listing);
    {
        const std::string message = "Claude Code sidebar titles beat the first prompt";
        run.expect([&] { return sidebarAnyNamed(sidebarRows, kSidebarTitle); }, message);
    }
    {
        const std::string message = "live overlay uses the Claude Code sidebar title";
        run.expect(
            [&] {
                // The overlay has only the short id, so the title is found through the index
                // loaded from the desktop folder.
                return claudeSidebarTitle("c0ffeeee", titleFolder, loadClaudeDesktopIndex(desktopSessions)) ==
                       std::optional<std::string>(kSidebarTitle);
            },
            message);
    }
    {
        const std::string message = "short tokens still search";
        run.expect([&] { return tokenizeSessionQuery("jux") == std::vector<std::string>{"jux"}; }, message);
    }
    {
        const std::string message = "keyword search hits a listed title immediately";
        // The query token is in lower case and the title in capitals, so a score above zero also
        // shows that case is ignored.
        run.expect([&] { return scoreSessionKeyword({"jux"}, "JUX KT Setup", "JUX KT Setup\nQX-Harbor-Deck").score > 0; },
                   message);
    }

    const std::filesystem::path searchHome = titleFolder / "search-home";
    // The search reads the agents' data where this platform keeps it in a home folder; a
    // configuration folder set elsewhere for the real account must neither take the fixtures nor
    // be searched.
    Environment searchEnvironment = run.helper().environment();
    // The variable is erased from a copy before both the helper and the folder lookup receive it.
    // Both must see the same environment, or the fixtures would be written to one folder and
    // searched for in another.
    searchEnvironment.erase("XDG_CONFIG_HOME");
    const KivControlHelper searchHelper(searchEnvironment, run.helper().clock());
    const std::filesystem::path searchDesktop =
        agentFolders(searchHome, searchEnvironment).claudeDesktopSessions / "acct" / "ws";
    SelfTestRun::makeDir(searchDesktop);
    SelfTestRun::makeDir(searchHome / ".claude" / "projects" / "proj");
    // This file has a title and a folder but no session id inside, so any id has to come from its
    // name.
    selfTestWriteFile(searchDesktop / "local_d7e1d7e1-1111-2222-3333-444444444444.json",
                      R"({"title":"JUX KT Setup","cwd":"/repo"})" "\n");
    {
        const std::string message = "keyword search hits a sidebar title without re-reading transcripts";
        // The projects folder holds no transcript yet, so the hit can come only from the desktop
        // file.
        run.expect([&] { return sidebarAnyNamed(localSessionKeywordHits(searchHelper, "jux", 20, searchHome), "JUX KT Setup"); },
                   message);
    }
    // This carries the same id as the transcript written further down, and that is what later lets
    // a match in the body be reported under this title.
    selfTestWriteFile(searchDesktop / liveFile, R"({"title":"POS complexity and competitive challenges","cwd":"/repo"})" "\n");
    {
        const std::string message = "keyword search finds a Claude Code sidebar title";
        run.expect(
            [&] {
                return sidebarAnyNamed(localSessionKeywordHits(searchHelper, "POS complexity", 20, searchHome),
                                       kSidebarTitle);
            },
            message);
    }
    const std::filesystem::path searchTranscript =
        searchHome / ".claude" / "projects" / "proj" / (std::string(kSidebarLiveSession) + ".jsonl");
    // "DROV" appears in neither desktop title nor in their folders, so a search for it can succeed
    // only by reading this prompt.
    selfTestWriteFile(searchTranscript,
                      R"({"type":"user","message":{"role":"user","content":"Speaker 2 said DROV is a month out of being something we could sell."}})" "\n");
    selfTestSetModificationTime(searchTranscript, std::chrono::system_clock::now());
    {
        const std::string message = "body peek keeps user prose from the transcript head";
        // The peeked text is lowered before the comparison, so the check holds whether or not the
        // peek keeps the original capitals.
        run.expect([&] { return lowercaseASCII(peekSessionSearchBody(searchTranscript)).find("drov") != std::string::npos; },
                   message);
    }
    // Run once, after the transcript and its time are in place; the two checks below look at the
    // same hits, one for the name and one for the snippet.
    const std::vector<nlohmann::json> bodyHits = localSessionKeywordHits(searchHelper, "drov", 20, searchHome);
    {
        const std::string message = "keyword search hits DROV in the transcript body";
        run.expect([&] { return sidebarAnyNamed(bodyHits, kSidebarTitle); }, message);
    }
    {
        const std::string message = "body match snippet keeps the DROV sentence";
        run.expect(
            [&] {
                return std::any_of(bodyHits.begin(), bodyHits.end(), [](const nlohmann::json& hit) {
                    // A hit with no snippet is read as empty text, which cannot contain the word,
                    // so it fails to match without raising an error.
                    const std::string snippet = stringMember(&hit, "snippet").value_or("");
                    return lowercaseASCII(snippet).find("drov") != std::string::npos;
                });
            },
            message);
    }

    // The transcript's id differs from that of the desktop session written next, so matching on
    // file names cannot connect them.
    const std::filesystem::path cliTranscript = titleFolder / "proj" / "c5ec6a69-24c3-479d-bb40-9b3f1fe6eabf.jsonl";
    selfTestWriteFile(cliTranscript, R"({"type":"user","message":{"role":"user","content":"Split by severity"}})" "\n");
    selfTestSetModificationTime(cliTranscript, std::chrono::system_clock::now());
    // "cliSessionId" holds the transcript's id and is the only link between the two files.
    selfTestWriteFile(desktopWorkspace / "local_2954f44a-4ee3-46f5-adc1-87bf0d85db1f.json",
                      R"({"sessionId":"local_2954f44a-4ee3-46f5-adc1-87bf0d85db1f","cliSessionId":"c5ec6a69-24c3-479d-bb40-9b3f1fe6eabf","cwd":"/repo","title":"POS complexity and competitive challenges"})" "\n");
    {
        const std::string message = "live overlay follows cliSessionId to the Desktop title";
        run.expect(
            [&] {
                // The index is loaded again because an index read before the last write would not
                // know this session. The short id c5ec6a69 leads through "cliSessionId" to the
                // title.
                return claudeSidebarTitle("c5ec6a69", titleFolder, loadClaudeDesktopIndex(desktopSessions)) ==
                       std::optional<std::string>(kSidebarTitle);
            },
            message);
    }
}
