// The command table's lock flags, pinned row by row: a command that changes the installation must
// never run beside another helper's change, and a report or the token copy must never wait for one.
// A row added to the table without a line here (or a line left here for a row that is gone) fails.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "commands/command_table.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "state/mutation_lock.h"
#include "support/temp_home.h"

namespace {

// Every subcommand and whether it runs inside the operation lock. New rows are added here too.
const std::map<std::string, bool> kTakesLock{
    // Reports read whatever state they find.
    {"status", false},
    {"doctor", false},
    {"operation-status", false},
    {"report", false},
    // The managed server's lifecycle.
    {"install", true},
    {"update", true},
    {"adopt", true},
    {"reconcile", true},
    {"reconcile-automatic", true},
    {"start", true},
    {"stop", true},
    {"restart", true},
    {"rollback", true},
    {"repair", true},
    {"restart-whisper", true},
    // The token copy and its expiry may run while a change is under way; "run-server" becomes the
    // server, which must never hold the lock for its whole life.
    {"token", false},
    {"expire-clipboard", false},
    {"run-server", false},
    // The self-test runs outside the lock; its crash child takes the lock itself.
    {"self-test", false},
    {"self-test-lock-crash", false},
    // In-place management of an adopted server.
    {"adopt-in-place", true},
    {"release-in-place", true},
    // Server settings change the server's launch environment through a verified transaction; the
    // local model list only asks the Ollama daemon.
    {"set-transcription-tier", true},
    {"set-background-jobs", true},
    {"set-meeting-preview", true},
    {"set-idle-metal-hq", true},
    {"set-adaptive-audio-cleanup", true},
    {"set-video-upload-v2", true},
    {"set-claude-sessions", true},
    {"set-thread-attach", true},
    {"set-ollama-model", true},
    {"set-workdir", true},
    {"set-operations-dir", true},
    {"set-context-dir", true},
    {"create-context-folders", true},
    {"ollama-tags", false},
    // The memory, thread and learning commands only ask the server, even those that change its data.
    {"context-memories", false},
    {"context-threads", false},
    {"context-memories-search", false},
    {"context-threads-search", false},
    {"context-learning", false},
    {"context-learning-status", false},
    {"context-learning-decide", false},
    {"context-memory-workspace", false},
    {"context-memory-review", false},
    {"context-memory-guardrails", false},
    {"context-memory-guardrails-run", false},
    {"context-profile-owner", false},
    {"context-graph-status", false},
    {"context-graph-search", false},
    {"context-graph-entity", false},
    {"context-graph-passages", false},
    {"context-graph-setup", false},
    {"context-graph-setup-sources", false},
    {"context-graph-setup-owner", false},
    {"context-graph-setup-embedding", false},
    {"context-graph-setup-extraction", false},
    {"context-graph-schedule", false},
    {"context-graph-index-build", false},
    {"context-graph-ingest", false},
    {"context-graph-ingest-sample", false},
    {"context-graph-ingest-progress", false},
    {"context-graph-ask", false},
    {"context-graph-duplicates", false},
    {"context-graph-merge-preview", false},
    {"context-graph-merge", false},
    {"context-graph-merge-status", false},
    // The session lists only read the agents' files and ask the server; several run at once (the
    // quick and fresh lists and the pet), and none may wait for a lifecycle change.
    {"claude-sessions", false},
    {"session-pet-live", false},
    // One session's history and what the application needs to jump to it: local files only.
    {"claude-session-detail", false},
    {"session-reveal", false},
    // Continuing a thread (attach, send, queue, poll, fork) only asks the server.
    {"session-chat-attachability", false},
    {"session-chat-attach", false},
    {"session-chat-send", false},
    {"session-chat-queue", false},
    {"session-chat-queued", false},
    {"session-chat-queue-cancel", false},
    {"session-chat-turn", false},
    {"session-chat-reply", false},
    {"session-chat-fork", false},
    // The fences and the hooks' status only ask the server; installing the hooks changes the
    // user's Claude Code configuration and must not overlap a change of the server.
    {"fences", false},
    {"fence-release", false},
    {"session-hooks-status", false},
    {"session-hooks-install", true},
    // The search asks the server or reads the agents' files.
    {"claude-sessions-search", false},
    // Following a session live lasts up to hours and only reads the server's stream.
    {"session-stream", false},
    // The meeting and voice commands only ask the server, beside each other and beside a change.
    {"meetings", false},
    {"meetings-library", false},
    {"meetings-library-search", false},
    {"meeting-library-detail", false},
    {"meeting-speakers", false},
    {"meeting-content", false},
    {"meeting-relabel", false},
    {"meeting-deattribute", false},
    {"meeting-confirm", false},
    {"meeting-recorders-detect", false},
    {"fireflies-key-set", false},
    {"fireflies-key-status", false},
    {"fireflies-key-check", false},
    {"fireflies-key-delete", false},
    {"meeting-import-run", false},
    {"meeting-import-status", false},
    {"meeting-import-settings", false},
    {"meeting-suggestions", false},
    {"meeting-suggestion-accept", false},
    {"meeting-suggestion-confirm", false},
    {"meeting-suggestion-dismiss", false},
    {"meeting-actions", false},
    {"meeting-action", false},
    {"meeting-action-retry", false},
    {"meeting-action-revert", false},
    {"meeting-actions-revert-all", false},
    {"meeting-engine-status", false},
    {"meeting-engine-mode", false},
    {"meeting-orphans", false},
    {"meeting-orphan-recover", false},
    {"meeting-orphan-recover-all", false},
    {"meeting-stranded-save", false},
    {"meeting-stranded-save-all", false},
    {"meeting-sync-now", false},
    {"voice-profiles", false},
    {"voice-directory", false},
    {"voice-merge", false},
    {"voice-ext-audio", false},
    {"voice-held-groups", false},
    {"voice-held-discard", false},
    {"voice-enroll-ext", false},
    {"voice-held-preview", false},
    {"voice-held-enroll", false},
    {"voice-held-apply", false},
    {"voice-held-undo", false},
    {"voice-held-resume", false},
    {"voice-held-batches", false},
    {"archive-dates", false},
    {"archive-search", false},
    {"archive-day", false},
    {"archive-chat", false},
    {"archive-semantic", false},
    {"review-audio", false},
    {"review-audio-list", false},
    {"fetch-media", false},
    {"clear-stranded-video-uploads", false},
    {"meeting-audio-watch", false},
    // The pet gallery and the update feed only read outside services.
    {"openpets-catalog", false},
    {"openpets-thumb", false},
    {"check-app-update", false},
    // Edits of a task's text, stage, finish line and tick, and the domain list, rewrite the
    // server's task files and run one at a time with the lifecycle commands; the list, capture,
    // schedule, move, run, the cap and the morning brief only ask the server.
    {"tasks", false},
    {"task-set-text", true},
    {"task-set-stage", true},
    {"task-set-done-when", true},
    {"task-check", true},
    {"task-capture", false},
    {"task-schedule", false},
    {"task-move", false},
    {"task-run", false},
    {"task-set-cap", false},
    {"domains", false},
    {"set-domains", true},
    {"morning-brief", false},
    {"set-morning-brief", false},
    {"run-morning-brief", false},
    // The application's own update takes no lock: it changes the application folder, not the server.
    {"stage-app-update", false},
    {"apply-app-update", false},
    {"complete-app-update", false},
    // The glasses conversation, the message count reset and the Activity marks ask the server only.
    {"recent-messages", false},
    {"reset-message-era", false},
    {"activity-signals", false},
};

std::map<std::string, bool> flagsInTheTable() {
    std::map<std::string, bool> flags;
    for (const CommandRow& row : commandTable()) {
        EXPECT_TRUE(flags.emplace(row.name, row.takesLock).second) << "two rows are named \"" << row.name << "\"";
    }
    return flags;
}

TEST(CommandTable, EveryRowTakesTheOperationLockExactlyWhenItChangesState) {
    const std::map<std::string, bool> table = flagsInTheTable();
    for (const auto& [name, takesLock] : table) {
        const auto pinned = kTakesLock.find(name);
        if (pinned == kTakesLock.end()) {
            ADD_FAILURE() << "\"" << name << "\" is in the command table but its lock flag is not pinned here";
        } else {
            EXPECT_EQ(takesLock, pinned->second) << "\"" << name << "\" runs " << (takesLock ? "inside" : "outside")
                                                 << " the operation lock";
        }
    }
    for (const auto& [name, takesLock] : kTakesLock) {
        EXPECT_TRUE(table.contains(name)) << "\"" << name << "\" is pinned here but has no row in the command table";
    }
}

// A locked command that waits for its text on standard input reads it before the lock: a caller
// slow to send it never keeps another change out.
TEST(CommandTable, TextOnStandardInputIsReadBeforeTheLockIsTaken) {
    for (const char* name : {"task-set-text", "task-set-done-when"}) {
        const CommandRow* row = findCommand(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_TRUE(row->takesLock && row->beforeLock) << name << " reads its input inside the lock";
    }

    TempHome home;
    KivControlHelper helper(home.environment());
    const auto lockIsFree = [&helper] {
        try {
            MutationLock probe(helper);
            return true;
        } catch (const HelperError&) {
            return false;
        }
    };
    std::vector<std::string> seen;
    const CommandRow row{"probe", nullptr, true, [&](KivControlHelper&, const CommandArguments&) -> LockedStep {
                             seen.push_back(lockIsFree() ? "input: lock free" : "input: lock held");
                             return [&](KivControlHelper&) {
                                 seen.push_back(lockIsFree() ? "step: lock free" : "step: lock held");
                             };
                         }};
    runCommandRow(helper, row, CommandArguments({"probe"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"input: lock free", "step: lock held"}));
}

}  // namespace
