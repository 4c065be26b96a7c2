#pragma once
// The app's typed picture of the local server, decoded from the details of the helper's "status"
// reply. Each field's name is its key in the reply; a key that is missing, null or of another JSON
// type leaves the field at its default, so decoding never fails.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/json/json_value.h"
#include "models/status/meeting_sync_row.h"

// The meeting-sync line as the status card shows it.
struct DisplayedMeetingSync {
    bool active = false;
    QString label;
    bool blocksRestart = false;

    bool operator==(const DisplayedMeetingSync&) const = default;
};

struct ServerStatus {
    // Server, service and ownership
    bool installed = false;
    bool serviceLoaded = false;
    bool running = false;
    bool managedContract = false;
    QString runtimeState = QStringLiteral("unknown");
    bool ownershipVerified = false;
    bool ownerConflict = false;
    // The conflict is a program of another user of this computer, which Kiv Control can neither see
    // nor stop: no Repair or Start of this user's frees the port.
    bool portsHeldByAnotherUser = false;
    QString launchAgentKind = QStringLiteral("absent");
    bool transactionPending = false;
    QString desiredState = QStringLiteral("running");
    bool serviceDisabled = false;
    bool recoveryInstalled = false;
    bool recoveryLoaded = false;
    // Why the loaded recovery job's minute's check cannot run (its helper copy on a file system
    // mounted noexec, or gone), in the helper's words; nothing while it runs.
    std::optional<QString> recoveryCannotRun;
    bool startsAtLogin = false;  // stopped only until the login step loads the server's job
    std::optional<QString> version;
    std::optional<QString> installedVersion;

    // Folders and meeting library
    std::optional<QString> workDirectory;
    std::optional<QString> activeWorkDirectory;
    bool workDirectoryPending = false;
    std::optional<QString> operationsDirectory;
    QString meetingLibraryLayout = QStringLiteral("standalone");
    qint64 meetingLibraryCount = 0;
    std::optional<QString> meetingLibraryWarning;

    // Context, memory and threads
    bool contextBrowserSupported = false;
    std::optional<bool> contextAvailable;
    std::optional<QString> contextState;
    std::optional<qint64> contextProtocol;
    std::optional<QString> contextScriptsDirectory;
    std::optional<QString> contextFilesDirectory;
    std::optional<QString> contextResolvedRoot;
    QStringList contextCandidateRoots;
    std::optional<QString> contextSuggestedRoot;
    std::optional<QString> dormantBridgeScripts;
    std::optional<bool> memoryAvailable;
    qint64 memoryCount = 0;
    std::optional<QString> memoryState;
    std::optional<bool> threadsAvailable;
    qint64 threadCount = 0;
    qint64 activeThreadCount = 0;
    std::optional<QString> threadState;

    // Learning
    std::optional<bool> learningAvailable;
    std::optional<QString> learningState;
    std::optional<qint64> learningCount;
    std::optional<qint64> learningToReview;
    std::optional<qint64> learningPatterns;
    std::optional<qint64> learningTaskProposals;
    std::optional<QString> learningLastTs;

    // Knowledge graph
    std::optional<bool> graphAvailable;
    std::optional<QString> graphState;
    std::optional<qint64> graphEntities;
    std::optional<qint64> graphRelationships;
    std::optional<QString> graphSourceUpdatedAt;
    std::optional<QString> graphIndexState;
    std::optional<qint64> graphQueuePending;
    std::optional<QString> graphOwnerHost;
    std::optional<bool> graphIsOwner;
    std::optional<bool> graphReplica;
    std::optional<QString> graphProcessorState;
    std::optional<QString> graphLockState;

    // Jobs and feature switches
    bool safeToRestart = false;
    std::optional<qint64> activeJobs;
    std::optional<qint64> activeTranscriptionSessions;
    // Whether a drain would wait on work the server runs now (its `lifecycle.activeByKind`, an
    // upload, a gate), so a restart or a Repair would wait on it too.
    bool drainWaitsOnWork = false;
    bool backgroundJobsSupported = false;
    std::optional<bool> backgroundJobsEnabled;
    bool meetingPreviewSupported = false;
    std::optional<bool> meetingPreviewEnabled;

    // Morning brief and tasks
    bool morningBriefSupported = false;
    std::optional<bool> morningBriefEnabled;
    std::optional<QString> morningBriefTime;
    std::optional<QString> morningBriefTimezone;
    std::optional<QString> morningBriefNextRunAt;
    std::optional<QString> morningBriefLastRunAt;
    std::optional<QString> morningBriefLastRunStatus;
    std::optional<QString> morningBriefGate;
    std::optional<QString> tasksGate;

    // Thread attach and coding sessions
    bool threadAttachSupported = false;
    std::optional<bool> threadAttachEnabled;
    std::optional<bool> claudeSessionsEnabled;
    QStringList threadAttachProviders;
    std::optional<QString> ollamaConfiguredModel;

    // Video upload
    bool videoUploadV2Supported = false;
    std::optional<bool> videoUploadV2Enabled;
    qint64 videoUploadV2Receiving = 0;
    qint64 videoUploadV2Finalizing = 0;
    qint64 videoUploadV2Unacknowledged = 0;
    bool videoUploadV2BlocksRollback = false;

    // Audio processing and transcription
    bool idleMetalHqSupported = false;
    std::optional<bool> idleMetalHqEnabled;
    std::optional<bool> idleMetalHqForceCpu;
    bool adaptiveAudioCleanupSupported = false;
    std::optional<bool> adaptiveAudioCleanupEnabled;
    bool whisperReady = false;
    bool whisperCircuitOpen = false;
    std::optional<QString> whisperStartupState;
    std::optional<QString> whisperError;
    std::optional<QString> livePreviewModel;
    std::optional<bool> livePreviewReady;
    bool livePreviewDegraded = false;
    std::optional<QString> speakerId;
    std::optional<QString> liveCommitModel;
    std::optional<QString> transcriptionRequestedTier;
    std::optional<QString> transcriptionEffectiveTier;
    std::optional<QString> transcriptionRequestedCommitModel;
    bool transcriptionTierDegraded = false;
    std::optional<QString> transcriptionTierReason;
    std::optional<QString> hqPolishModel;
    std::optional<bool> hqPolishReady;
    std::optional<qint64> transcriptionVocabularyTerms;

    // Server address and Cursor
    QString apiURL = QStringLiteral("http://127.0.0.1:3141");
    bool cursorReady = false;
    // Any text is kept: the helper also sends states the app has no special wording for
    // (for example "signInRequired").
    QString cursorState = QStringLiteral("unavailable");
    std::optional<QString> cursorDetail;

    // Meeting sync
    bool meetingSyncActive = false;
    std::optional<qint64> meetingSyncPercent;
    QString meetingSyncLabel = QStringLiteral("Idle");  // "Syncing…" when the key is missing during a sync
    bool meetingSyncBlocksRestart = false;               // meetingSyncActive when the key is missing
    qint64 meetingSyncCount = 0;
    QList<MeetingSyncRow> meetingSyncMeetings;          // always in display order

    // Early meeting sync
    std::optional<bool> earlyMeetingSyncEnabled;
    std::optional<bool> earlyMeetingSyncRequested;
    std::optional<bool> earlyMeetingSyncAvailable;
    std::optional<QString> earlyMeetingSyncReason;
    bool earlyMeetingSyncInFlight = false;
    qint64 earlyMeetingSyncPendingCount = 0;
    std::optional<QString> earlyMeetingSyncLastOutcome;
    std::optional<QString> earlyMeetingSyncLastError;
    std::optional<QString> earlyMeetingSyncLastAt;

    // Progressive high-quality transcription
    std::optional<bool> progressiveHqEnabled;
    std::optional<bool> progressiveHqRequested;
    std::optional<QString> progressiveHqTier;
    std::optional<QString> progressiveHqMode;
    std::optional<qint64> progressiveHqThreads;
    std::optional<QString> progressiveHqReason;
    bool progressiveHqActive = false;
    qint64 progressiveHqSealedDone = 0;
    qint64 progressiveHqSealedTotal = 0;

    // Meeting finalisation and captures
    qint64 meetingFinalizationPending = 0;
    qint64 meetingFinalizationFailed = 0;
    std::optional<QString> meetingFinalizationLastError;
    qint64 meetingFinalizationMalformed = 0;
    qint64 unsavedCaptures = 0;

    // Coding command-line tools and Ollama
    std::optional<bool> claudeCliReady;
    std::optional<bool> ollamaReady;
    std::optional<QString> ollamaModel;
    std::optional<QString> claudeCliVersion;
    std::optional<bool> codexCliReady;
    std::optional<QString> codexCliVersion;
    std::optional<QString> cursorCliVersion;

    static ServerStatus decode(const JSONObject& details);

    // Derived from several fields each time they are read.
    DisplayedMeetingSync displayedMeetingSync() const;
    // The progressive high-quality transcription line; nothing when the server does not report it.
    std::optional<QString> progressiveHqValue() const;
    // Meeting work is in progress that a restart or update of the server would interrupt.
    bool meetingWorkBlockingRestart() const;

    bool operator==(const ServerStatus&) const = default;
};
