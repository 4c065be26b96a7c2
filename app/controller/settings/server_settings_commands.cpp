// The settings commands and the three folder choices with their texts.
#include "controller/settings/server_settings_commands.h"

#include <QFileInfo>

const FolderChoice ServerSettingsCommands::workFolderChoice{
    QStringLiteral("Work Folder \u2014 Kiv agent workspace"),
    QStringLiteral("This is the repo/workdir Claude, Codex, and Cursor use for tools and edits. It is not the "
                   "meetings library."),
    QStringLiteral("Use as Work Folder"),
};

const FolderChoice ServerSettingsCommands::operationsFolderChoice{
    QStringLiteral("Meetings Library"),
    QStringLiteral("Choose the folder you already use for meetings. Most people should choose ") +
        QStringLiteral("the folder that directly contains month folders such as 2026-08. If you organize meetings ") +
        QStringLiteral("into several named folders, choose their parent instead; each named folder only needs its ") +
        QStringLiteral("own meetings folder. Your names are entirely up to you. Kiv never moves or reorganizes files."),
    QStringLiteral("Use as Meetings Library"),
};

const FolderChoice ServerSettingsCommands::contextFolderChoice{
    QStringLiteral("Kiv Data \u2014 Memory and Threads"),
    QStringLiteral("Choose your Kiv workspace, or its operations/scripts folder. This is separate from the agent "
                   "Work Folder and Meetings Library. Kiv validates the local bridge before changing the server."),
    QStringLiteral("Use for Memory and Threads"),
};

ServerSettingsCommands::ServerSettingsCommands(OperationRunner& operations, FolderDialog& folderDialog,
                                               const CoreState& core)
    : operations_(operations), folderDialog_(folderDialog), core_(core) {}

std::optional<QString> ServerSettingsCommands::contextFolderInUse(const ServerStatus& status) {
    if (status.contextScriptsDirectory) return status.contextScriptsDirectory;
    if (status.contextFilesDirectory) return status.contextFilesDirectory;
    return status.contextResolvedRoot;
}

void ServerSettingsCommands::setTranscriptionTier(const QString& tier) {
    operations_.perform(QStringLiteral("set-transcription-tier"), {tier});
}

void ServerSettingsCommands::setBackgroundJobsEnabled(bool enabled) {
    setSwitch(QStringLiteral("set-background-jobs"), enabled);
}

void ServerSettingsCommands::setMeetingPreviewEnabled(bool enabled) {
    setSwitch(QStringLiteral("set-meeting-preview"), enabled);
}

void ServerSettingsCommands::setThreadAttachEnabled(bool enabled) {
    setSwitch(QStringLiteral("set-thread-attach"), enabled);
}

void ServerSettingsCommands::setVideoUploadV2Enabled(bool enabled) {
    setSwitch(QStringLiteral("set-video-upload-v2"), enabled);
}

void ServerSettingsCommands::setClaudeSessionsEnabled(bool enabled) {
    setSwitch(QStringLiteral("set-claude-sessions"), enabled);
}

void ServerSettingsCommands::setIdleMetalHqEnabled(bool enabled) {
    setSwitch(QStringLiteral("set-idle-metal-hq"), enabled);
}

void ServerSettingsCommands::setAdaptiveAudioCleanupEnabled(bool enabled) {
    setSwitch(QStringLiteral("set-adaptive-audio-cleanup"), enabled);
}

void ServerSettingsCommands::setOllamaModel(const std::optional<QString>& tag) {
    operations_.perform(QStringLiteral("set-ollama-model"), {tag.value_or(QStringLiteral("automatic"))});
}

void ServerSettingsCommands::clearStrandedVideoUploads() {
    operations_.perform(QStringLiteral("clear-stranded-video-uploads"));
}

void ServerSettingsCommands::resetMessageEra() {
    operations_.perform(QStringLiteral("reset-message-era"));
}

void ServerSettingsCommands::selectWorkFolder() {
    chooseFolderFor(workFolderChoice, core_.status->workDirectory, QStringLiteral("set-workdir"));
}

void ServerSettingsCommands::selectOperationsFolder() {
    chooseFolderFor(operationsFolderChoice, core_.status->operationsDirectory, QStringLiteral("set-operations-dir"));
}

void ServerSettingsCommands::selectContextFolder() {
    // No tier option: the helper decides the tier from the folder itself.
    chooseFolderFor(contextFolderChoice, contextFolderInUse(core_.status.get()), QStringLiteral("set-context-dir"));
}

void ServerSettingsCommands::setSwitch(const QString& command, bool enabled) {
    operations_.perform(command, {enabled ? QStringLiteral("on") : QStringLiteral("off")});
}

void ServerSettingsCommands::chooseFolderFor(FolderChoice choice, const std::optional<QString>& inUse,
                                             const QString& command) {
    choice.startFolder = inUse.value_or(QString());
    const std::optional<QString> folder = folderDialog_.chooseFolder(choice);
    // Absolute, so that the path can never be read by the helper as one of its options.
    if (folder) operations_.perform(command, {QFileInfo(*folder).absoluteFilePath()});
}
