#pragma once
// What the Activity window asks of the model, as values: navigation decides a list of calls, and
// the window hands each to whoever performs it (the feature registered for it, or the shell for
// the few model operations that exist without any feature). Being values, the decisions are tested
// without a model or a display.

#include <QList>
#include <QString>
#include <optional>

#include "models/status/activity_section.h"

enum class ActivityOperation {
    // Closing details and stopping the work the model runs for them.
    closeMediaPreview,
    closeSpeakerReview,
    stopGraphBuildPoll,
    closeContextDetail,
    closeLibraryDetail,
    closeClaudeSession,
    closeArchiveDay,
    closeArchiveChat,
    closeLearningDetail,
    closeGraphEntity,
    closeMeetingImport,
    closeMeetingSuggestions,
    // Opening details; `argument` names what to open.
    openClaudeSession,
    openSpeakerReview,
    openLibraryMeeting,
    // `argument` the record id, `secondArgument` its title until the full record arrives.
    openMemoryRecord,
    // `argument` the search term.
    searchGraph,
    // The held-voice naming: drop the preview under review (refused while a command runs), and
    // restore the labels of the batch in `argument`.
    cancelHeldNamingPreview,
    undoHeldNaming,
    // Loads.
    // `argument` the archive day; for the messages, `secondArgument` the chat's position.
    loadArchiveChats,
    loadArchiveMessages,
    peekReviewableMeetings,
    refreshRecentMessages,
    refreshRecentMessagesQuietly,
    loadReviewableMeetings,
    loadExtAudio,
    loadVoiceDirectory,
    loadLibraryMeetings,
    loadLearningEvents,
    loadToReviewEvents,
    loadGraphStatus,
    loadMemoryRecords,
    loadThreadRecords,
    loadClaudeSessions,
    loadTasks,
    reconcileTaskDomain,
    // The shell's own, performed on the model whatever is registered.
    refreshStatusQuietly,
    loadDomains,
    // `section` is the section opened.
    markActivityOpened,
};

// The operation's name as code spells it, for reading tests and logs.
QString activityOperationName(ActivityOperation operation);
// True for the operations the shell performs itself.
bool isShellOperation(ActivityOperation operation);

struct ActivityCall {
    ActivityOperation operation;
    QString argument;
    QString secondArgument;
    std::optional<ActivitySection> section;

    // The name, then the arguments and the section raw value that are set, space separated.
    QString describe() const;
    bool operator==(const ActivityCall&) const = default;
};

ActivityCall activityCall(ActivityOperation operation, QString argument = {}, QString secondArgument = {});
ActivityCall markOpenedCall(ActivitySection section);
QStringList describeCalls(const QList<ActivityCall>& calls);

// The model lists that a load fills; a step guarded by one runs only while it is empty.
enum class ActivityList { recentMessages, reviewableMeetings, libraryMeetings, voiceDirectory, extAudioSessions,
                          memoryRecords, threadRecords, tasks };

// A status flag a step needs present and true.
enum class ActivityStatusGuard { none, memoryAvailable, threadsAvailable };

struct ActivityLoadStep {
    enum class Kind {
        // Waits for the operation before the next step.
        await,
        // Starts the operation beside the following steps.
        startChild,
        // Waits until the operation started as a child has ended.
        joinChild,
    };
    ActivityOperation operation;
    Kind kind = Kind::await;
    ActivityStatusGuard statusGuard = ActivityStatusGuard::none;
    std::optional<ActivityList> whenEmpty;

    bool operator==(const ActivityLoadStep&) const = default;
};

// The step as text: the operation's name, "child"/"join" for the parallel kinds, then its guards.
QString describeLoadStep(const ActivityLoadStep& step);
QStringList describeLoadSteps(const QList<ActivityLoadStep>& steps);
