/*
 * Holds the list of the helper's subcommands and finds one by name. A row ties a name to the
 * handler that answers it and carries the rules its caller goes by: whether the operation lock is
 * needed, what to read before it, and how the arguments are split up. The small builders in the
 * unnamed namespace either make a row or take one and hand it back changed, so they can be nested
 * inside the table's initializer. The table is built once, on the first request, and stays
 * unchanged; a lookup returns a pointer into it. Nothing here takes a lock or splits arguments
 * itself.
 */
#include "commands/command_table.h"

#include <algorithm>
#include <set>

#include "context/activity_signals_command.h"
#include "context/context_browse_commands.h"
#include "context/graph_browse_commands.h"
#include "context/graph_index_commands.h"
#include "context/graph_merge_commands.h"
#include "context/graph_setup_commands.h"
#include "context/learning_commands.h"
#include "context/memory_workspace_commands.h"
#include "context/message_era_reset.h"
#include "context/recent_messages.h"
#include "frame/kiv_control_helper.h"
#include "meetings/archive/archive_commands.h"
#include "meetings/capture/capture_list.h"
#include "meetings/capture/capture_recovery_commands.h"
#include "meetings/sync/fireflies_key_commands.h"
#include "meetings/audio/held_voice_groups.h"
#include "meetings/audio/held_voice_naming.h"
#include "meetings/audio/media_fetch_command.h"
#include "meetings/audio/meeting_audio_watch.h"
#include "meetings/sync/meeting_import_commands.h"
#include "meetings/library/meeting_library_commands.h"
#include "meetings/capture/meeting_recorders.h"
#include "meetings/library/meeting_speaker_commands.h"
#include "meetings/sync/meeting_suggestions.h"
#include "meetings/sync/meeting_sync_now.h"
#include "meetings/sync/merge_actions.h"
#include "meetings/sync/merge_status_commands.h"
#include "meetings/audio/review_audio_commands.h"
#include "meetings/archive/semantic_search_command.h"
#include "meetings/capture/stranded_video_uploads.h"
#include "meetings/audio/voice_profile_commands.h"
#include "lifecycle/automatic_reconcile.h"
#include "clipboard/clipboard_expiry.h"
#include "in_place/in_place_adoption.h"
#include "install/install_transaction.h"
#include "install/legacy_adoption.h"
#include "lifecycle/reconcile.h"
#include "lifecycle/repair.h"
#include "lifecycle/rollback.h"
#include "lifecycle/run_server.h"
#include "lifecycle/server_restart.h"
#include "lifecycle/server_start_stop.h"
#include "lifecycle/token_copy.h"
#include "selftest/command/self_test_command.h"
#include "sessions/commands/list/fence_commands.h"
#include "sessions/commands/chat/session_chat_attach_commands.h"
#include "sessions/commands/chat/session_chat_fork_command.h"
#include "sessions/commands/chat/session_chat_queue_command.h"
#include "sessions/commands/chat/session_chat_queued_commands.h"
#include "sessions/commands/chat/session_chat_send_command.h"
#include "sessions/commands/chat/session_chat_turn_commands.h"
#include "sessions/commands/list/session_detail_command.h"
#include "sessions/commands/chat/session_hooks_commands.h"
#include "sessions/commands/list/session_list_commands.h"
#include "sessions/commands/list/session_reveal_command.h"
#include "sessions/commands/list/session_search_command.h"
#include "sessions/commands/stream/session_stream_command.h"
#include "settings/context_folders.h"
#include "settings/meeting_setting_commands.h"
#include "settings/ollama_tags.h"
#include "settings/session_model_commands.h"
#include "settings/work_folder_change.h"
#include "status/doctor.h"
#include "status/report.h"
#include "status/status_report.h"
#include "tasks/domain_commands.h"
#include "tasks/morning_brief_commands.h"
#include "tasks/task_changes.h"
#include "tasks/task_list.h"
#include "updates/apply_app_update.h"
#include "updates/openpets_commands.h"
#include "updates/stage_app_update.h"
#include "updates/update_check_command.h"

namespace {

using DetailsHandler = std::function<nlohmann::json(KivControlHelper&, const CommandArguments&)>;

// A row whose handler only returns the reply's details; the row writes the reply itself, ok true
// with the row's fixed message.
CommandRow rowWithFixedReply(std::string name, std::string message, DetailsHandler handler, bool takesLock = false) {
    // Fills the row by position: name, run, takesLock. The fields after that keep their defaults,
    // so such a row has no beforeLock step, no text options and holds a lock, if it takes one,
    // until done. The parameters are taken by value and moved into the closure, which therefore
    // owns its message and handler for as long as the table lives.
    return {std::move(name),
            [message = std::move(message), handler = std::move(handler)](KivControlHelper& helper,
                                                                         const CommandArguments& args) {
                // The handler runs while the arguments of emit are being evaluated, so its details
                // are complete before any reply is written. If it throws, emit is never entered
                // and no reply with ok true goes out ahead of the failure. The message is only
                // read here, not moved out, so the same row can be run more than once.
                helper.emit(true, message, handler(helper, args));
            },
            takesLock};
}

// The row with the options whose value is free text a person typed: the token after one is its
// value whatever it begins with, and never an option of its own.
CommandRow readingText(std::set<std::string> textOptions, CommandRow row) {
    // Replaces the whole set rather than adding to it. A row with several text options must
    // therefore name them in one call, as meeting-relabel does with "--from" and "--to"; wrapping
    // it twice would keep only the outer call's options. The other argument rule,
    // leadingPositional, is left as it was.
    row.arguments.textOptions = std::move(textOptions);
    // The row came in by value, so returning it moves the name and the handlers instead of copying
    // them. Taking it by value is also what lets the table pass a plain braced row straight to
    // this wrapper.
    return row;
}

// The row whose first argument is its value whatever it begins with (a folder may be named "--x").
CommandRow readingLeadingValue(CommandRow row) {
    // Concerns the first argument only. With "set-workdir --x" the token "--x" is the folder,
    // where the ordinary rules could take it for an option; tokens after the first are still read
    // as usual. The rows wrapped this way are setters that get their new value as that first
    // argument.
    row.arguments.leadingPositional = true;
    // The set of text options is not touched here, and readingText does not touch this flag, so a
    // row that needs both rules can go through both wrappers in either order.
    return row;
}

// A locked row that reads its input before it takes the lock.
CommandRow rowReadingInputBeforeLock(std::string name,
                                     std::function<LockedStep(KivControlHelper&, const CommandArguments&)> beforeLock) {
    // The same function is stored twice. As the fourth field it lets a caller read the input
    // first, take the lock, and then call the step it got back. Inside run it is called and its
    // step invoked at once, for a caller that uses run alone. Use one way or the other: calling
    // run after beforeLock would read the input a second time. The capture copies beforeLock and
    // must not move it, because braced fields are evaluated left to right and the fourth field
    // would then receive an emptied function.
    return {std::move(name),
            [beforeLock](KivControlHelper& helper, const CommandArguments& args) { beforeLock(helper, args)(helper); },
            true, beforeLock};
}

}  // namespace

// Returns the one shared table by reference. References and pointers to its rows stay good until
// the process tears down its static objects, since no code can change the constant vector after it
// is built. When adding a row, give it a name no other row has, because the lookup stops at the
// first match, and decide on the lock deliberately, because leaving the third value out means no
// lock.
const std::vector<CommandRow>& commandTable() {
    // Built on the first call, and the language makes that safe when two threads arrive together.
    // Values in a row go by position: name, run, takesLock, beforeLock, arguments, lockHolding.
    // That is why reconcile-automatic spells out nullptr and {} before givingWay: they are the
    // defaults, written only to reach the last field. A function that already takes the helper and
    // the arguments is named directly; the others are wrapped in a lambda that drops or adds a
    // parameter. An initializer list copies its rows into the vector, so a handler must be
    // copyable.
    static const std::vector<CommandRow> table{
        // The self-test rows run outside the operation lock: the lock child takes it itself.
        {"self-test", [](KivControlHelper& helper, const CommandArguments&) { selfTest(helper); }},
        {"self-test-lock-crash", [](KivControlHelper& helper, const CommandArguments&) { selfTestLockCrash(helper); }},
        rowWithFixedReply("status", "Status refreshed",
                          [](KivControlHelper& helper, const CommandArguments&) { return statusDetails(helper); }),
        rowWithFixedReply(
            "doctor", "Doctor complete",
            [](KivControlHelper& helper, const CommandArguments&) { return doctorDetails(helper, false); }),
        rowWithFixedReply(
            "operation-status", "Operation status refreshed",
            [](KivControlHelper& helper, const CommandArguments&) { return operationStatusDetails(helper); }),
        rowWithFixedReply("report", "Redacted report ready",
                          [](KivControlHelper& helper, const CommandArguments&) {
                              // The double braces matter: a list holding one pair whose first part
                              // is a string becomes a JSON object, here with the single key
                              // "report". With single braces the library would build a two-element
                              // array instead. The other fixed-reply rows return what their
                              // details function gives without wrapping it.
                              return nlohmann::json{{"report", redactedReport(helper)}};
                          }),
        readingText(
            {"--workdir"},
            {"install", [](KivControlHelper& helper, const CommandArguments& args) { installCommand(helper, args); },
             true}),
        {"update", [](KivControlHelper& helper, const CommandArguments&) { updateCommand(helper); }, true},
        {"adopt", [](KivControlHelper& helper, const CommandArguments& args) { adoptCommand(helper, args); }, true},
        {"adopt-in-place", [](KivControlHelper& helper, const CommandArguments&) { adoptLegacyInPlace(helper); }, true},
        {"release-in-place", [](KivControlHelper& helper, const CommandArguments&) { releaseInPlace(helper); }, true},
        {"start", [](KivControlHelper& helper, const CommandArguments&) { start(helper); }, true},
        {"stop", [](KivControlHelper& helper, const CommandArguments&) { stop(helper); }, true},
        {"restart", [](KivControlHelper& helper, const CommandArguments&) { restart(helper); }, true},
        {"restart-whisper", [](KivControlHelper& helper, const CommandArguments&) { restartWhisper(helper); }, true},
        {"rollback", [](KivControlHelper& helper, const CommandArguments&) { rollback(helper); }, true},
        {"repair", [](KivControlHelper& helper, const CommandArguments&) { repair(helper); }, true},
        {"reconcile", [](KivControlHelper& helper, const CommandArguments&) { reconcile(helper); }, true},
        {"reconcile-automatic", [](KivControlHelper& helper, const CommandArguments&) { automaticReconcile(helper); },
         true, nullptr, {}, LockHolding::givingWay},
        {"token", [](KivControlHelper& helper, const CommandArguments&) { copyPairingToken(helper); }},
        {"expire-clipboard",
         [](KivControlHelper& helper, const CommandArguments& args) { expireClipboard(helper, args); }},
        {"run-server", [](KivControlHelper& helper, const CommandArguments&) { runServer(helper); }},
        readingLeadingValue({"set-transcription-tier", setTranscriptionTier, true}),
        readingLeadingValue({"set-background-jobs", setBackgroundJobs, true}),
        readingLeadingValue({"set-meeting-preview", setMeetingPreview, true}),
        readingLeadingValue({"set-idle-metal-hq", setIdleMetalHq, true}),
        readingLeadingValue({"set-adaptive-audio-cleanup", setAdaptiveAudioCleanup, true}),
        readingLeadingValue({"set-video-upload-v2", setVideoUploadV2, true}),
        readingLeadingValue({"set-claude-sessions", setClaudeSessions, true}),
        readingLeadingValue({"set-thread-attach", setThreadAttach, true}),
        readingLeadingValue({"set-ollama-model", setOllamaModel, true}),
        readingLeadingValue({"set-workdir", setWorkDirectory, true}),
        readingLeadingValue({"set-operations-dir", setOperationsDirectory, true}),
        readingLeadingValue({"set-context-dir", setContextDirectory, true}),
        readingText({"--path"}, {"create-context-folders", createContextFoldersCommand, true}),
        {"ollama-tags", [](KivControlHelper& helper, const CommandArguments&) { emitOllamaTags(helper); }},
        // The memory, thread and learning commands only ask the server (the workspace, review,
        // guardrails and owner rows change the server's data through it); none waits on a lock.
        {"context-memories", emitContextMemories},
        {"context-threads", emitContextThreads},
        readingText({"--query"}, {"context-memories-search",
                                  [](KivControlHelper& helper, const CommandArguments& args) {
                                      // One search function serves two rows, and this fixed word
                                      // tells it which of them is asking. A lambda is needed
                                      // because the function takes three parameters while a row's
                                      // handler takes two. Since "--query" is a text option,
                                      // "--query --draft" searches for the text "--draft".
                                      emitContextSearch(helper, "memory", args);
                                  }}),
        readingText({"--query"}, {"context-threads-search",
                                  [](KivControlHelper& helper, const CommandArguments& args) {
                                      // The counterpart of context-memories-search, differing only
                                      // in this word. The word is set by the row and does not come
                                      // from the command line, so a further kind of search would
                                      // need a row of its own.
                                      emitContextSearch(helper, "thread", args);
                                  }}),
        {"context-learning", emitContextLearning},
        {"context-learning-status", emitContextLearningStatus},
        readingText({"--note"}, {"context-learning-decide", emitContextLearningDecide}),
        {"context-memory-workspace", emitContextMemoryWorkspace},
        readingText({"--note"}, {"context-memory-review", emitContextMemoryReview}),
        {"context-memory-guardrails", emitContextMemoryGuardrails},
        {"context-memory-guardrails-run", emitContextMemoryGuardrailsRun},
        readingText({"--name"}, {"context-profile-owner", emitProfileOwner}),
        // The knowledge graph commands too only ask the server: it keeps the graph, its settings
        // and its indexing runs, so none of them waits on a lock.
        {"context-graph-status", emitContextGraphStatus},
        readingText({"--query"}, {"context-graph-search", emitContextGraphSearch}),
        {"context-graph-entity", emitContextGraphEntity},
        {"context-graph-passages", emitContextGraphPassages},
        {"context-graph-setup", emitContextGraphSetup},
        readingText({"--path"}, {"context-graph-setup-sources", emitContextGraphSetupSources}),
        {"context-graph-setup-owner", emitContextGraphSetupOwner},
        {"context-graph-setup-embedding", emitContextGraphSetupEmbedding},
        {"context-graph-setup-extraction", emitContextGraphSetupExtraction},
        {"context-graph-schedule", emitContextGraphSchedule},
        {"context-graph-index-build", emitContextGraphIndexBuild},
        {"context-graph-ingest", emitContextGraphIngest},
        {"context-graph-ingest-sample", emitContextGraphIngestSample},
        {"context-graph-ingest-progress", emitContextGraphIngestProgress},
        readingText({"--q"}, {"context-graph-ask", emitContextGraphAsk}),
        {"context-graph-duplicates", emitContextGraphDuplicates},
        {"context-graph-merge-preview", emitContextGraphMergePreview},
        {"context-graph-merge", emitContextGraphMerge},
        {"context-graph-merge-status", emitContextGraphMergeStatus},
        {"claude-sessions",
         [](KivControlHelper& helper, const CommandArguments& args) { emitClaudeSessions(helper, false, args); }},
        // The pet's live rows take no options: whatever follows the name is never read.
        {"session-pet-live",
         [](KivControlHelper& helper, const CommandArguments&) {
             // Passes true where the claude-sessions row passes false, and an empty argument list
             // in place of the caller's. With "session-pet-live --limit 5", neither "--limit" nor
             // "5" reaches the shared function. The empty list is a temporary that lives only
             // until this call returns, so the function must not keep a reference to it.
             emitClaudeSessions(helper, true, CommandArguments({}));
         }},
        {"claude-session-detail",
         [](KivControlHelper& helper, const CommandArguments& args) { emitClaudeSessionDetail(helper, args); }},
        {"session-reveal",
         [](KivControlHelper& helper, const CommandArguments& args) { emitSessionReveal(helper, args); }},
        // Continuing a thread only asks the server; none of it may wait for a lifecycle change.
        {"session-chat-attachability",
         [](KivControlHelper& helper, const CommandArguments& args) { emitSessionChatAttachability(helper, args); }},
        {"session-chat-attach",
         [](KivControlHelper& helper, const CommandArguments& args) { emitSessionChatAttach(helper, args); }},
        {"session-chat-send",
         [](KivControlHelper& helper, const CommandArguments& args) { emitSessionChatSend(helper, args); }},
        {"session-chat-queue",
         [](KivControlHelper& helper, const CommandArguments& args) { emitSessionChatQueue(helper, args); }},
        {"session-chat-queued",
         [](KivControlHelper& helper, const CommandArguments& args) { emitSessionChatQueued(helper, args); }},
        {"session-chat-queue-cancel",
         [](KivControlHelper& helper, const CommandArguments& args) { emitSessionChatQueueCancel(helper, args); }},
        {"session-chat-turn",
         [](KivControlHelper& helper, const CommandArguments& args) { emitSessionChatTurn(helper, args); }},
        {"session-chat-reply",
         [](KivControlHelper& helper, const CommandArguments& args) { emitSessionChatReply(helper, args); }},
        {"session-chat-fork",
         [](KivControlHelper& helper, const CommandArguments& args) { emitSessionChatFork(helper, args); }},
        {"fences", [](KivControlHelper& helper, const CommandArguments&) { emitFences(helper); }},
        {"fence-release",
         [](KivControlHelper& helper, const CommandArguments& args) { emitFenceRelease(helper, args); }},
        {"session-hooks-status",
         [](KivControlHelper& helper, const CommandArguments&) { emitSessionHooksStatus(helper); }},
        // Installing the hooks changes the user's Claude Code configuration through the server.
        {"session-hooks-install",
         [](KivControlHelper& helper, const CommandArguments&) { emitSessionHooksInstall(helper); }, true},
        readingText({"--query"}, {"claude-sessions-search",
                                  [](KivControlHelper& helper, const CommandArguments& args) {
                                      // Forwards both values unchanged; unlike the two context
                                      // searches there is no word to add. The row leaves takesLock
                                      // at false, in contrast to session-hooks-install just before
                                      // it.
                                      emitClaudeSessionsSearch(helper, args);
                                  }}),
        {"session-stream",
         [](KivControlHelper& helper, const CommandArguments& args) { emitSessionStream(helper, args); }},
        // The meeting commands only ask the server; none waits for a lifecycle change.
        {"meetings", emitMeetings},
        {"meetings-library", emitMeetingsLibrary},
        readingText({"--query"}, {"meetings-library-search", emitMeetingsLibrarySearch}),
        {"meeting-library-detail", emitMeetingLibraryDetail},
        {"meeting-speakers", emitMeetingSpeakers},
        {"meeting-content", emitMeetingContent},
        readingText({"--from", "--to"}, {"meeting-relabel", emitMeetingRelabel}),
        readingText({"--from"}, {"meeting-deattribute", emitMeetingDeattribute}),
        readingText({"--label"}, {"meeting-confirm", emitMeetingConfirm}),
        {"meeting-recorders-detect", emitMeetingRecordersDetect},
        {"fireflies-key-set", emitFirefliesKeySet},
        {"fireflies-key-status", emitFirefliesKeyStatus},
        {"fireflies-key-check", emitFirefliesKeyCheck},
        {"fireflies-key-delete", emitFirefliesKeyDelete},
        {"meeting-import-run", emitMeetingImportRun},
        {"meeting-import-status", emitMeetingImportStatus},
        {"meeting-import-settings", emitMeetingImportSettings},
        {"meeting-suggestions", emitMeetingSuggestions},
        {"meeting-suggestion-accept",
         [](KivControlHelper& helper, const CommandArguments& args) {
             // The accept, confirm and dismiss rows share one function, and this word is the only
             // thing the row adds to tell them apart. It repeats the end of the row's name, but
             // nothing in the code ties the two together, so change them as a pair.
             emitMeetingSuggestionDecision(helper, args, "accept");
         }},
        {"meeting-suggestion-confirm",
         [](KivControlHelper& helper, const CommandArguments& args) {
             // Must differ from the word in the row above: passing "accept" here would still
             // compile, and the command would then ask for the wrong decision.
             emitMeetingSuggestionDecision(helper, args, "confirm");
         }},
        {"meeting-suggestion-dismiss",
         [](KivControlHelper& helper, const CommandArguments& args) {
             // The last of the three decisions. The undo and resume rows for held voices follow
             // the same pattern with a bool, true for undo and false for resume.
             emitMeetingSuggestionDecision(helper, args, "dismiss");
         }},
        {"meeting-actions", emitMeetingActions},
        {"meeting-action", emitMeetingAction},
        {"meeting-action-retry", emitMeetingActionRetry},
        {"meeting-action-revert", emitMeetingActionRevert},
        {"meeting-actions-revert-all", emitMeetingActionsRevertAll},
        {"meeting-engine-status", emitMeetingEngineStatus},
        {"meeting-engine-mode", emitMeetingEngineMode},
        // Capture recovery and the manual sync leave the work to the server or its own script;
        // a batch waits on the server's recovery slot, never on the operation lock.
        {"meeting-orphans", [](KivControlHelper& helper, const CommandArguments&) { emitMeetingOrphans(helper); }},
        {"meeting-orphan-recover", emitMeetingOrphanRecover},
        {"meeting-orphan-recover-all",
         [](KivControlHelper& helper, const CommandArguments&) { emitMeetingOrphanRecoverAll(helper); }},
        {"meeting-stranded-save", emitMeetingStrandedSave},
        {"meeting-stranded-save-all",
         [](KivControlHelper& helper, const CommandArguments&) { emitMeetingStrandedSaveAll(helper); }},
        {"meeting-sync-now", [](KivControlHelper& helper, const CommandArguments&) { emitMeetingSyncNow(helper); }},
        {"voice-profiles", emitVoiceProfiles},
        {"voice-directory", emitVoiceDirectory},
        readingText({"--into", "--from"}, {"voice-merge", emitVoiceMerge}),
        {"voice-ext-audio", emitVoiceExtAudio},
        {"voice-held-groups", emitVoiceHeldGroups},
        {"voice-held-discard", emitVoiceHeldDiscard},
        readingText({"--name"}, {"voice-enroll-ext", emitVoiceEnrollExt}),
        readingText({"--name"}, {"voice-held-preview", emitVoiceHeldEnroll}),
        readingText({"--name"}, {"voice-held-enroll", emitVoiceHeldEnroll}),
        readingText({"--name"}, {"voice-held-apply", emitVoiceHeldEnroll}),
        {"voice-held-undo",
         [](KivControlHelper& helper, const CommandArguments& args) { emitVoiceHeldBatch(helper, args, true); }},
        {"voice-held-resume",
         [](KivControlHelper& helper, const CommandArguments& args) { emitVoiceHeldBatch(helper, args, false); }},
        {"voice-held-batches", emitVoiceHeldBatches},
        {"archive-dates", emitArchiveDates},
        readingText({"--q"}, {"archive-search", emitArchiveSearch}),
        readingText({"--q"}, {"archive-day", emitArchiveDay}),
        {"archive-chat", emitArchiveChat},
        readingText({"--q"}, {"archive-semantic", emitArchiveSemantic}),
        {"review-audio", emitReviewAudio},
        {"review-audio-list", emitReviewAudioList},
        {"fetch-media", emitFetchedMedia},
        // The stranded-upload clean-up cancels through the server, one upload at a time.
        {"clear-stranded-video-uploads",
         [](KivControlHelper& helper, const CommandArguments&) { clearStrandedVideoUploads(helper); }},
        // The audio watch only reads the server's data folder; it changes nothing.
        {"meeting-audio-watch",
         [](KivControlHelper& helper, const CommandArguments&) { emitMeetingAudioWatch(helper); }},
        // The pet gallery and the update feed are outside services; none of it changes the installation.
        {"openpets-catalog", emitOpenPetsCatalog},
        {"openpets-thumb", emitOpenPetsThumb},
        {"check-app-update", emitAppUpdateCheck},
        // Task and domain changes that edit the server's task files run one at a time with the
        // lifecycle commands; capture, schedule, move, run and the cap only ask the server.
        {"tasks", emitTasks},
        readingText({"--text"}, rowReadingInputBeforeLock("task-set-text", taskSetTextBeforeLock)),
        {"task-set-stage", emitTaskSetStage, true},
        readingText({"--done-when"}, rowReadingInputBeforeLock("task-set-done-when", taskSetDoneWhenBeforeLock)),
        {"task-check", emitTaskCheck, true},
        {"task-capture", emitTaskCapture},
        {"task-schedule", emitTaskSchedule},
        {"task-move", emitTaskMove},
        {"task-run", emitTaskRun},
        {"task-set-cap", emitTaskSetCap},
        {"domains", [](KivControlHelper& helper, const CommandArguments&) { emitDomains(helper); }},
        readingText({"--name"}, {"set-domains", emitSetDomains, true}),
        {"morning-brief", [](KivControlHelper& helper, const CommandArguments&) { emitMorningBrief(helper); }},
        {"set-morning-brief", [](KivControlHelper& helper, const CommandArguments&) { setMorningBrief(helper); }},
        {"run-morning-brief", [](KivControlHelper& helper, const CommandArguments&) { runMorningBrief(helper); }},
        // The application's own update changes the application folder, never the server.
        {"stage-app-update", emitStageAppUpdate},
        {"apply-app-update", emitApplyAppUpdate},
        {"complete-app-update", emitCompleteAppUpdate},
        // The conversation feed, the message count reset and the Activity marks only ask the
        // server (the reset's fallback writes one file of the server's); none waits for a change.
        {"recent-messages", emitRecentMessages},
        {"reset-message-era", [](KivControlHelper& helper, const CommandArguments&) { resetMessageEra(helper); }},
        {"activity-signals", [](KivControlHelper& helper, const CommandArguments&) { emitActivitySignals(helper); }},
    };
    // Hands out the static vector itself. Returning by value would give each caller its own copy,
    // and the row pointers that findCommand returns would point into a copy that is already gone.
    return table;
}

// Searches the rows from the top and returns a pointer into the shared table, which the caller
// must not delete. An unknown name is an ordinary result, nullptr, and not an exception, so the
// caller has to test for it before using the row. The empty string also gives nullptr, as no row
// has an empty name.
const CommandRow* findCommand(const std::string& name) {
    // The reference is essential. Plain auto would copy the whole table into a local variable, and
    // the returned pointer would dangle as soon as this function ended.
    const auto& table = commandTable();
    // Compares whole strings, so "meeting-action" passes over "meeting-actions" and stops at its
    // own row, and "Status" does not find "status". The search is linear and ends at the first
    // match: "status" is the third row, so it takes three comparisons. A second row with the same
    // name would never be reached.
    auto found = std::find_if(table.begin(), table.end(), [&](const CommandRow& row) { return row.name == name; });
    // The end test has to come first, because dereferencing the end iterator is undefined.
    // Otherwise &*found turns the iterator into a plain pointer to the row inside the vector,
    // without copying the row.
    return found == table.end() ? nullptr : &*found;
}
