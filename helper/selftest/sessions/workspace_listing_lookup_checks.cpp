// A workspace label leads back to its folder only when the folder's name is that label; Cursor's
// desktop app is found when installed; the recent Claude listing leaves out keep-warm sessions
// and keeps real ones; and a session lookup takes only a unique id of eight or more characters.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "frame/kiv_control_helper.h"
#include "platform/desktop_apps.h"
#include "selftest/fixtures/session_title_folder.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_files.h"
#include "selftest/run/self_test_run.h"
#include "sessions/commands/list/session_reveal_command.h"
#include "sessions/discovery/claude_sessions.h"
#include "sessions/discovery/session_file_lookup.h"

// The first blocks resolve labels and apps; the later ones share one title folder, to which a
// keep-warm session is added before it is listed and searched.
void workspaceListingAndLookupChecks(SelfTestRun& run) {
    const std::filesystem::path workspace = run.makeTemporaryFolder("kiv-pet-");
    {
        const std::string message = "a matching workspace label resolves to the Kiv work folder";
        run.expect(
            [&] {
                // The label is read from the folder that was just made, so it matches whatever
                // name the folder received.
                return resolvedWorkspacePath(workspace.filename().string(), workspace.string()) ==
                       std::optional<std::string>(workspace.string());
            },
            message);
    }
    {
        const std::string message = "a mismatched workspace label does not invent a folder";
        // The path passed here exists, so an empty result shows that the label decides and not the
        // folder's presence.
        run.expect([&] { return !resolvedWorkspacePath("other", workspace.string()).has_value(); }, message);
    }
    {
        const std::string message = "an empty workspace label does not invent the Kiv folder";
        run.expect([&] { return !resolvedWorkspacePath("", workspace.string()).has_value(); }, message);
    }
    {
        const std::string message = "cursor maps to Cursor.app when installed";
        run.expect(
            [&] {
                // The bundle path on macOS; elsewhere whatever Cursor's own package installs.
                const auto app = desktopApp("cursor", run.helper().home(), run.helper().environment());
                // Looks the app up a second way, by its explicit identifiers, and requires both
                // ways to agree on the path. When desktopApp finds nothing the check passes, so it
                // also holds on a machine without Cursor; an app found by the first way alone
                // fails.
                const auto cursor = installedDesktopApp({"/Applications/Cursor.app", "com.todesktop.230313mzl4w4u92"},
                                                        run.helper().home(), run.helper().environment());
                return !app || (cursor && app->path == cursor->path);
            },
            message);
    }

    const std::filesystem::path titleFolder = selfTestTitleFolder(run);
    // Placed in the same project folder as the titled session, so the listing meets both files and
    // has to tell them apart by content.
    const std::filesystem::path keepWarm = titleFolder / "proj" / "bbbbbbbb-bbbb-cccc-dddd-ffffffffffff.jsonl";
    selfTestWriteFile(keepWarm, "{\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":\"ready\"}}\n");
    const auto current = std::chrono::system_clock::now();
    // Dated a minute ahead, the keep-warm file is the newer of the two, so its absence from the
    // list cannot be due to age. The titled session gets the current time, which keeps it recent.
    selfTestSetModificationTime(keepWarm, current + std::chrono::seconds(60));
    selfTestSetModificationTime(titleFolder / "proj" / (std::string(kSelfTestTitledSession) + ".jsonl"), current);
    const std::vector<SessionRow> listed = recentClaudeConversations(titleFolder, std::chrono::system_clock::now());
    // Searches the rows already listed, so both checks below judge the same listing. An empty list
    // answers false for any name.
    const auto listedName = [&](const std::string& name) {
        for (const SessionRow& row : listed) {
            if (textEntryIs(row, "name", name)) return true;
        }
        return false;
    };
    {
        const std::string message = "keep-warm ready sessions stay out of the Sessions list";
        // An empty listing would satisfy this as well; the next check, which needs a real session
        // in the same list, rules that out.
        run.expect([&] { return !listedName("ready"); }, message);
    }
    {
        const std::string message = "real sessions still list after keep-warm rows are skipped";
        run.expect([&] { return listedName("Fireflies meeting sync"); }, message);
    }
    {
        const std::string message = "an 8-char id resolves to the local jsonl";
        run.expect(
            [&] {
                // The keep-warm file begins with "bbbbbbbb", so it does not compete for this
                // prefix. The full file name is compared to show which session was found.
                const auto found = findClaudeSessionFile("d3786335", titleFolder);
                return found && found->filename() == std::string(kSelfTestTitledSession) + ".jsonl";
            },
            message);
    }
    {
        const std::string message = "session lookup rejects path escape";
        // At 13 characters this text is well over the minimum of eight, so length is not what
        // refuses it.
        run.expect([&] { return !findClaudeSessionFile("../etc/passwd", titleFolder).has_value(); }, message);
    }
    {
        const std::string message = "session lookup requires an 8-char id";
        // Five characters, three below the minimum.
        run.expect([&] { return !findClaudeSessionFile("short", titleFolder).has_value(); }, message);
    }
}
