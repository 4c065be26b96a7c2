// The utilities card's rules and the fixed texts of its feature rows.
#include "models/text/desktop_words.h"
#include "panel/settings/utilities_rows.h"

namespace utilities_rows {

namespace {

// Turns one server status, the panel's drafts and the daemon's tag list into plain values that say
// which rows the utilities card shows and which controls are enabled. featureRows and
// maintenanceRows assemble the rows, and both start from writable; featureRows adds the activeWork
// and uploadsInFlight gates and takes its model list from localModelEntries. Nothing is kept
// between calls, so a result holds only for the status it was made from. A switch row runs nothing
// itself: it carries member pointers to its draft and its command, for the holder of those objects
// to use.
const QString localModelDaemonDown =
    QStringLiteral("Ollama is not running, so the list may be stale. A pin still applies once the daemon is back.");
const QString localModelExplanation = QStringLiteral(
    "Automatic follows the newest pulled model, which silently changes when anything is pulled. Pin one to make it "
    "deterministic. Applying restarts the server.");

SwitchRow switchRow(const QString& title, const char* explanation, bool SettingsDrafts::*draft,
                    void (ServerSettingsCommands::*apply)(bool), bool applyEnabled) {
    // Decoded as UTF-8 because an explanation may hold characters beyond ASCII, such as the dashes
    // in the Claude sessions text.
    return {title, QString::fromUtf8(explanation), draft, apply, applyEnabled};
}

}  // namespace

bool writable(const ServerStatus& status) {
    // Managed in place counts even while `installed` is false. Each Apply below requires this, so
    // on any other server the feature rows can still show, but with Apply disabled.
    return status.installed || status.runtimeState == QLatin1String("managedInPlace");
}

qint64 activeWork(const ServerStatus& status) {
    // With 2 jobs and no session count this gives 2; with neither reported it gives 0, which
    // featureRows takes as idle.
    return status.activeJobs.value_or(0) + status.activeTranscriptionSessions.value_or(0);
}

qint64 uploadsInFlight(const ServerStatus& status) {
    // Finalizing uploads count too, so the video switch waits until received files are finished as
    // well.
    return status.videoUploadV2Receiving + status.videoUploadV2Finalizing;
}

TranscriptionBlock transcriptionBlock(const ServerStatus& status) {
    // A reported tier wins before writability is asked, so a server that can't be changed still
    // shows the picker, with its Apply disabled.
    if (status.transcriptionRequestedTier) return TranscriptionBlock::picker;
    return writable(status) ? TranscriptionBlock::updateNote : TranscriptionBlock::none;
}

QList<LocalModelEntry> localModelEntries(const ServerStatus& status, const QStringList& ollamaTags) {
    // The empty value is also what the draft holds when no model is configured, so that draft
    // matches this entry.
    QList<LocalModelEntry> entries{{QStringLiteral("Automatic (newest pull)"), QString()}};
    for (const QString& tag : ollamaTags) entries.append({tag, tag});
    // Keeps the configured model selectable when its tag is gone. Tags a and b with c configured
    // give Automatic, a, b and "c (not pulled)", whose value is plain c. The match is exact, so a
    // tag that differs in any character counts as another model.
    if (status.ollamaConfiguredModel && !ollamaTags.contains(*status.ollamaConfiguredModel))
        entries.append({*status.ollamaConfiguredModel + QStringLiteral(" (not pulled)"), *status.ollamaConfiguredModel});
    return entries;
}

FeatureRows featureRows(const ServerStatus& status, const SettingsDrafts& drafts, const QStringList& ollamaTags,
                        const QString& ollamaTagsState) {
    using Commands = ServerSettingsCommands;
    const bool canApply = writable(status);
    // One running job or live session is enough to hold back the switches that ask for an idle
    // server. The transcription, Claude sessions and local model Applies don't wait for it.
    const bool idleServer = activeWork(status) <= 0;
    // The two bools have no default value, so both must be assigned on every path before the
    // return.
    FeatureRows rows;
    rows.transcriptionApplyEnabled = canApply;
    if (status.backgroundJobsSupported)
        rows.switchesBeforeLocalModel.append(switchRow(
            "Background jobs",
            "On by default. Replies keep running when the companion closes or you browse elsewhere. Existing work "
            "must finish before this machine-wide setting changes.",
            &SettingsDrafts::selectedBackgroundJobs, &Commands::setBackgroundJobsEnabled, canApply && idleServer));
    if (status.meetingPreviewSupported)
        rows.switchesBeforeLocalModel.append(switchRow(
            "Meeting Turbo preview",
            "Shows fast provisional meeting text, then replaces it with the canonical speaker-attributed transcript. "
            "Disable for immediate rollback.",
            &SettingsDrafts::selectedMeetingPreview, &Commands::setMeetingPreviewEnabled, canApply && idleServer));
    // Shown whatever the server supports, and applied without waiting for running work, unlike its
    // neighbours.
    rows.switchesBeforeLocalModel.append(switchRow(
        "Show Claude sessions",
        "Lists Claude, Codex and Cursor sessions from this computer in the Activity window. Off by default: it reads "
        "another product's private state directory and serves names, workspaces and timestamps \u2014 not "
        "conversation content \u2014 over your local network. Leave it off on an untrusted network.",
        &SettingsDrafts::selectedClaudeSessions, &Commands::setClaudeSessionsEnabled, canApply));
    if (status.threadAttachSupported)
        rows.switchesBeforeLocalModel.append(switchRow(
            "Continue agent threads",
            "On by default since server 6.37. Lets a reply write into a real Claude or Codex session on this computer "
            "instead of starting a new thread. Off writes an explicit 0, so the write routes stay dark on every "
            "server era.",
            &SettingsDrafts::selectedThreadAttach, &Commands::setThreadAttachEnabled, canApply && idleServer));
    // Any one sign of Ollama is enough, so a pinned model keeps its row, and can be changed, while
    // the daemon is down and lists no tags.
    if (status.ollamaReady.value_or(false) || status.ollamaConfiguredModel || !ollamaTags.isEmpty()) {
        // Apply needs a real difference from the server. With nothing configured, an empty draft
        // leaves it disabled and a draft of "a" enables it; once the server reports "a", it is
        // disabled again.
        rows.localModel = LocalModelRow{
            localModelEntries(status, ollamaTags),
            ollamaTagsState == QLatin1String("daemon_down") ? localModelDaemonDown : localModelExplanation,
            canApply && drafts.selectedOllamaModel != status.ollamaConfiguredModel.value_or(QString())};
    }
    // Waits for uploads in flight rather than for jobs or sessions, so a running job doesn't block
    // this switch.
    if (status.videoUploadV2Supported)
        rows.switchesAfterLocalModel.append(switchRow(
            "Reliable video uploads (beta)",
            "Private canary. Sends every MP4/MOV in restart-safe chunks and resumes from server-confirmed bytes. "
            "Phone frame extraction remains off until device benchmarks prove it is faster. Disable for immediate "
            "transport rollback.",
            &SettingsDrafts::selectedVideoUploadV2, &Commands::setVideoUploadV2Enabled,
            canApply && uploadsInFlight(status) <= 0));
    // Looks at receiving uploads alone: with 0 receiving and 1 finalizing, the switch above is
    // still blocked but there is nothing to clear.
    rows.clearStrandedShown = status.videoUploadV2Supported && status.videoUploadV2Receiving > 0;
    if (status.idleMetalHqSupported)
        rows.switchesAfterLocalModel.append(switchRow(
            desktop_words::idleGpuHq,
            "Powerful computers only. Uses the graphics processor (GPU) for sealed post-meeting HQ when idle. Live and "
            "progressive transcription stay protected; Off forces CPU rollback.",
            &SettingsDrafts::selectedIdleMetalHq, &Commands::setIdleMetalHqEnabled, canApply && idleServer));
    if (status.adaptiveAudioCleanupSupported)
        rows.switchesAfterLocalModel.append(switchRow(
            "Adaptive audio cleanup",
            "Default off. Cleans retained audio only when you press Play. Raw WAV stays untouched; live "
            "transcription, speaker attribution, save, HQ, and sync do not change. Off restores raw replay.",
            &SettingsDrafts::selectedAdaptiveAudioCleanup, &Commands::setAdaptiveAudioCleanupEnabled,
            canApply && idleServer));
    return rows;
}

MaintenanceRows maintenanceRows(const ServerStatus& status) {
    // Its bools start without a value, so a new one must be set here for every status.
    MaintenanceRows rows;
    const bool canChange = writable(status);
    rows.repairManagedEnabled =
        status.installed && !status.ownerConflict && status.runtimeState != QLatin1String("legacyForeground");
    // Needs a managed server of verified ownership, and then either fault: Whisper not ready, or
    // ready with its circuit open.
    rows.repairWhisperShown = status.managedContract && status.ownershipVerified &&
                              (!status.whisperReady || status.whisperCircuitOpen);
    rows.foldersEnabled = canChange;
    rows.workFolderHelp = canChange ? QStringLiteral("Kiv workspace for Claude, Codex, and Cursor (Work folder above)")
                                    : QStringLiteral("Install the managed server or choose Manage in place first");
    rows.createFoldersShown = !status.contextResolvedRoot;
    rows.createFoldersHelp = status.contextSuggestedRoot
                                 ? QStringLiteral("Creates memory/ and threads/ in ") + *status.contextSuggestedRoot
                                 : QStringLiteral("Choose a Work Folder or Meetings Library first");
    // The scripts directory wins when both are reported; with neither, the line stays absent.
    if (status.contextScriptsDirectory)
        rows.locationLine = QStringLiteral("Bridge: ") + *status.contextScriptsDirectory;
    else if (status.contextFilesDirectory)
        rows.locationLine = QStringLiteral("Notes: ") + *status.contextFilesDirectory;
    // Stricter than `canChange`: a server managed in place can have its folders changed, yet its
    // token can't be copied here.
    rows.copyTokenEnabled = status.runtimeState == QLatin1String("managedHealthy");
    return rows;
}

}  // namespace utilities_rows
