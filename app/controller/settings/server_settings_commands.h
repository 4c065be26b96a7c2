#pragma once
// The settings card's commands for the server: each names a helper settings command and its
// argument and hands it to the operation runner; the folder choices first ask the user for the
// folder, in a chooser that opens at the folder the server uses for it.

#include <QString>
#include <optional>

#include "controller/core/core_state.h"
#include "controller/status/operation_runner.h"
#include "platform/desktop/folder_dialog.h"

class ServerSettingsCommands {
public:
    // The folders in use are read from `core`'s status.
    ServerSettingsCommands(OperationRunner& operations, FolderDialog& folderDialog, const CoreState& core);

    // "balanced" or "max", passed unchanged.
    void setTranscriptionTier(const QString& tier);
    void setBackgroundJobsEnabled(bool enabled);
    void setMeetingPreviewEnabled(bool enabled);
    void setThreadAttachEnabled(bool enabled);
    void setVideoUploadV2Enabled(bool enabled);
    void setClaudeSessionsEnabled(bool enabled);
    void setIdleMetalHqEnabled(bool enabled);
    void setAdaptiveAudioCleanupEnabled(bool enabled);
    // Pins the local model to the tag; no tag goes back to the newest pulled model ("automatic").
    void setOllamaModel(const std::optional<QString>& tag);
    void clearStrandedVideoUploads();
    void resetMessageEra();

    // Each shows the folder dialog and, when the user confirms a folder, sends its path to the
    // server; cancelling changes nothing.
    void selectWorkFolder();
    void selectOperationsFolder();
    void selectContextFolder();

    static const FolderChoice workFolderChoice;
    static const FolderChoice operationsFolderChoice;
    static const FolderChoice contextFolderChoice;
    // The Kiv Data folder the server uses, as the panel names it: the bridge's scripts folder, else
    // the notes folder, else the root that holds memory and threads; none before one is chosen.
    static std::optional<QString> contextFolderInUse(const ServerStatus& status);

private:
    void setSwitch(const QString& command, bool enabled);
    void chooseFolderFor(FolderChoice choice, const std::optional<QString>& inUse, const QString& command);

    OperationRunner& operations_;
    FolderDialog& folderDialog_;
    const CoreState& core_;
};
