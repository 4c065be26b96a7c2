// Decodes the status details field by field with the one typed accessor that matches each field,
// so that a value of the wrong JSON type affects only its own field; and the values the status
// card, the panel's controls and the Activity window derive from several meeting-work fields at once.
#include "models/status/server_status.h"

#include <array>
#include <variant>

#include "models/text/status_texts.h"

namespace {

using StatusField =
    std::variant<bool ServerStatus::*, std::optional<bool> ServerStatus::*, qint64 ServerStatus::*,
                 std::optional<qint64> ServerStatus::*, QString ServerStatus::*,
                 std::optional<QString> ServerStatus::*, QStringList ServerStatus::*>;

// Ties one key of the reply to a pointer to the member it fills. The pointer's type selects the
// variant alternative, and readField picks the JSON accessor from that alternative, so changing a
// field's type in the header also changes how it is read. A member of a type StatusField does not
// list fails to compile here.
struct KeyedField {
    // A string literal made by the macro, so the pointer stays valid for the whole run and the
    // table can be constexpr.
    const char* key;
    // Says which member to write, not which object; readField applies it to the status it is
    // given.
    StatusField field;
};

// The key is spelled from the member's own name, so the two cannot drift apart.
#define KIV_STATUS_FIELD(name) KeyedField{#name, &ServerStatus::name}

// Every field read straight from its key. The meeting-sync label, its restart flag and the rows
// are read afterwards because their defaults depend on another field or need decoding of their own.
constexpr auto plainFields = std::to_array<KeyedField>({
    KIV_STATUS_FIELD(installed), KIV_STATUS_FIELD(serviceLoaded), KIV_STATUS_FIELD(running),
    KIV_STATUS_FIELD(managedContract), KIV_STATUS_FIELD(runtimeState), KIV_STATUS_FIELD(ownershipVerified),
    KIV_STATUS_FIELD(ownerConflict), KIV_STATUS_FIELD(portsHeldByAnotherUser), KIV_STATUS_FIELD(launchAgentKind), KIV_STATUS_FIELD(transactionPending),
    KIV_STATUS_FIELD(desiredState), KIV_STATUS_FIELD(serviceDisabled), KIV_STATUS_FIELD(recoveryInstalled),
    KIV_STATUS_FIELD(recoveryLoaded), KIV_STATUS_FIELD(recoveryCannotRun), KIV_STATUS_FIELD(startsAtLogin), KIV_STATUS_FIELD(version), KIV_STATUS_FIELD(installedVersion),

    KIV_STATUS_FIELD(workDirectory), KIV_STATUS_FIELD(activeWorkDirectory), KIV_STATUS_FIELD(workDirectoryPending),
    KIV_STATUS_FIELD(operationsDirectory), KIV_STATUS_FIELD(meetingLibraryLayout),
    KIV_STATUS_FIELD(meetingLibraryCount), KIV_STATUS_FIELD(meetingLibraryWarning),

    KIV_STATUS_FIELD(contextBrowserSupported), KIV_STATUS_FIELD(contextAvailable), KIV_STATUS_FIELD(contextState),
    KIV_STATUS_FIELD(contextProtocol), KIV_STATUS_FIELD(contextScriptsDirectory),
    KIV_STATUS_FIELD(contextFilesDirectory), KIV_STATUS_FIELD(contextResolvedRoot),
    KIV_STATUS_FIELD(contextCandidateRoots), KIV_STATUS_FIELD(contextSuggestedRoot),
    KIV_STATUS_FIELD(dormantBridgeScripts), KIV_STATUS_FIELD(memoryAvailable), KIV_STATUS_FIELD(memoryCount),
    KIV_STATUS_FIELD(memoryState), KIV_STATUS_FIELD(threadsAvailable), KIV_STATUS_FIELD(threadCount),
    KIV_STATUS_FIELD(activeThreadCount), KIV_STATUS_FIELD(threadState),

    KIV_STATUS_FIELD(learningAvailable), KIV_STATUS_FIELD(learningState), KIV_STATUS_FIELD(learningCount),
    KIV_STATUS_FIELD(learningToReview), KIV_STATUS_FIELD(learningPatterns),
    KIV_STATUS_FIELD(learningTaskProposals), KIV_STATUS_FIELD(learningLastTs),

    KIV_STATUS_FIELD(graphAvailable), KIV_STATUS_FIELD(graphState), KIV_STATUS_FIELD(graphEntities),
    KIV_STATUS_FIELD(graphRelationships), KIV_STATUS_FIELD(graphSourceUpdatedAt),
    KIV_STATUS_FIELD(graphIndexState), KIV_STATUS_FIELD(graphQueuePending), KIV_STATUS_FIELD(graphOwnerHost),
    KIV_STATUS_FIELD(graphIsOwner), KIV_STATUS_FIELD(graphReplica), KIV_STATUS_FIELD(graphProcessorState),
    KIV_STATUS_FIELD(graphLockState),

    KIV_STATUS_FIELD(safeToRestart), KIV_STATUS_FIELD(activeJobs), KIV_STATUS_FIELD(activeTranscriptionSessions),
    KIV_STATUS_FIELD(drainWaitsOnWork),
    KIV_STATUS_FIELD(backgroundJobsSupported), KIV_STATUS_FIELD(backgroundJobsEnabled),
    KIV_STATUS_FIELD(meetingPreviewSupported), KIV_STATUS_FIELD(meetingPreviewEnabled),

    KIV_STATUS_FIELD(morningBriefSupported), KIV_STATUS_FIELD(morningBriefEnabled),
    KIV_STATUS_FIELD(morningBriefTime), KIV_STATUS_FIELD(morningBriefTimezone),
    KIV_STATUS_FIELD(morningBriefNextRunAt), KIV_STATUS_FIELD(morningBriefLastRunAt),
    KIV_STATUS_FIELD(morningBriefLastRunStatus), KIV_STATUS_FIELD(morningBriefGate), KIV_STATUS_FIELD(tasksGate),

    KIV_STATUS_FIELD(threadAttachSupported), KIV_STATUS_FIELD(threadAttachEnabled),
    KIV_STATUS_FIELD(claudeSessionsEnabled), KIV_STATUS_FIELD(threadAttachProviders),
    KIV_STATUS_FIELD(ollamaConfiguredModel),

    KIV_STATUS_FIELD(videoUploadV2Supported), KIV_STATUS_FIELD(videoUploadV2Enabled),
    KIV_STATUS_FIELD(videoUploadV2Receiving), KIV_STATUS_FIELD(videoUploadV2Finalizing),
    KIV_STATUS_FIELD(videoUploadV2Unacknowledged), KIV_STATUS_FIELD(videoUploadV2BlocksRollback),

    KIV_STATUS_FIELD(idleMetalHqSupported), KIV_STATUS_FIELD(idleMetalHqEnabled),
    KIV_STATUS_FIELD(idleMetalHqForceCpu), KIV_STATUS_FIELD(adaptiveAudioCleanupSupported),
    KIV_STATUS_FIELD(adaptiveAudioCleanupEnabled), KIV_STATUS_FIELD(whisperReady),
    KIV_STATUS_FIELD(whisperCircuitOpen), KIV_STATUS_FIELD(whisperStartupState), KIV_STATUS_FIELD(whisperError),
    KIV_STATUS_FIELD(livePreviewModel), KIV_STATUS_FIELD(livePreviewReady), KIV_STATUS_FIELD(livePreviewDegraded),
    KIV_STATUS_FIELD(speakerId), KIV_STATUS_FIELD(liveCommitModel), KIV_STATUS_FIELD(transcriptionRequestedTier),
    KIV_STATUS_FIELD(transcriptionEffectiveTier), KIV_STATUS_FIELD(transcriptionRequestedCommitModel),
    KIV_STATUS_FIELD(transcriptionTierDegraded), KIV_STATUS_FIELD(transcriptionTierReason),
    KIV_STATUS_FIELD(hqPolishModel), KIV_STATUS_FIELD(hqPolishReady),
    KIV_STATUS_FIELD(transcriptionVocabularyTerms),

    KIV_STATUS_FIELD(apiURL), KIV_STATUS_FIELD(cursorReady), KIV_STATUS_FIELD(cursorState),
    KIV_STATUS_FIELD(cursorDetail),

    KIV_STATUS_FIELD(meetingSyncActive), KIV_STATUS_FIELD(meetingSyncPercent), KIV_STATUS_FIELD(meetingSyncCount),

    KIV_STATUS_FIELD(earlyMeetingSyncEnabled), KIV_STATUS_FIELD(earlyMeetingSyncRequested),
    KIV_STATUS_FIELD(earlyMeetingSyncAvailable), KIV_STATUS_FIELD(earlyMeetingSyncReason),
    KIV_STATUS_FIELD(earlyMeetingSyncInFlight), KIV_STATUS_FIELD(earlyMeetingSyncPendingCount),
    KIV_STATUS_FIELD(earlyMeetingSyncLastOutcome), KIV_STATUS_FIELD(earlyMeetingSyncLastError),
    KIV_STATUS_FIELD(earlyMeetingSyncLastAt),

    KIV_STATUS_FIELD(progressiveHqEnabled), KIV_STATUS_FIELD(progressiveHqRequested),
    KIV_STATUS_FIELD(progressiveHqTier), KIV_STATUS_FIELD(progressiveHqMode), KIV_STATUS_FIELD(progressiveHqThreads),
    KIV_STATUS_FIELD(progressiveHqReason), KIV_STATUS_FIELD(progressiveHqActive),
    KIV_STATUS_FIELD(progressiveHqSealedDone), KIV_STATUS_FIELD(progressiveHqSealedTotal),

    KIV_STATUS_FIELD(meetingFinalizationPending), KIV_STATUS_FIELD(meetingFinalizationFailed),
    KIV_STATUS_FIELD(meetingFinalizationLastError), KIV_STATUS_FIELD(meetingFinalizationMalformed),
    KIV_STATUS_FIELD(unsavedCaptures),

    KIV_STATUS_FIELD(claudeCliReady), KIV_STATUS_FIELD(ollamaReady), KIV_STATUS_FIELD(ollamaModel),
    KIV_STATUS_FIELD(claudeCliVersion), KIV_STATUS_FIELD(codexCliReady), KIV_STATUS_FIELD(codexCliVersion),
    KIV_STATUS_FIELD(cursorCliVersion),
});

#undef KIV_STATUS_FIELD

// 151 fields in all, less the three read afterwards.
static_assert(plainFields.size() == 148);

// The JSON strings of an array in their order; other elements, and a value that is no array, give none.
QStringList strings(const JSONValue& value) {
    // Starts empty, which is also the default of the list fields, so a missing key and a value of
    // the wrong type end the same way. For example, ["a", 3, "b"] gives "a" and "b".
    QStringList texts;
    if (const JSONArray* elements = value.arrayValue())
        for (const JSONValue& element : *elements)
            if (std::optional<QString> text = element.stringValue()) texts.append(*text);
    return texts;
}

// Decodes the rows one by one and drops an element that MeetingSyncRow::decode refuses, so a
// single malformed meeting does not cost the others. A value that is no array gives an empty list.
QList<MeetingSyncRow> meetingRows(const JSONValue& value) {
    QList<MeetingSyncRow> rows;
    if (const JSONArray* elements = value.arrayValue())
        for (const JSONValue& element : *elements)
            if (std::optional<MeetingSyncRow> row = MeetingSyncRow::decode(element)) rows.append(std::move(*row));
    // Sorting here, at the one place where decoding fills the list, is what keeps the header's
    // promise that meetingSyncMeetings is in display order.
    return MeetingSyncRow::ordered(std::move(rows));
}

// Writes one value into the member its table entry points to. The generic lambda is compiled once
// for each member type in the variant, and if constexpr drops the branches that do not fit; a
// plain if would not compile, since a bool accessor's result cannot be assigned to a QStringList,
// for example. The status must still hold its defaults, because three of the branches fall back to
// the member's present value.
void readField(ServerStatus& status, const KeyedField& keyed, const JSONValue& value) {
    std::visit(
        [&](auto member) {
            using Field = std::remove_reference_t<decltype(status.*member)>;
            // Plain and optional fields treat an unusable value differently: a plain field keeps
            // its default, while an optional one becomes empty.
            if constexpr (std::is_same_v<Field, bool>) {
                // The member's present value is its default from the header, since decode starts
                // from a fresh status and reads this table first. So "installed": "yes" leaves
                // installed false.
                status.*member = value.boolValue().value_or(status.*member);
            } else if constexpr (std::is_same_v<Field, std::optional<bool>>) {
                // Assigned without a fallback, so that "not reported" stays distinct from a
                // reported false; progressiveHqValue depends on this difference.
                status.*member = value.boolValue();
            } else if constexpr (std::is_same_v<Field, qint64>) {
                // A count sent as the string "3" leaves the header's default, such as 0 for
                // meetingLibraryCount.
                status.*member = value.intValue().value_or(status.*member);
            } else if constexpr (std::is_same_v<Field, std::optional<qint64>>) {
                status.*member = value.intValue();
            } else if constexpr (std::is_same_v<Field, QString>) {
                // Keeps defaults that are words rather than empty text: runtimeState stays
                // "unknown" when the reply gives it a number.
                status.*member = value.stringValue().value_or(status.*member);
            } else if constexpr (std::is_same_v<Field, std::optional<QString>>) {
                status.*member = value.stringValue();
            } else {
                // The last branch takes whatever is left over, so this check stops the build when
                // a new type is added to StatusField without a branch of its own.
                static_assert(std::is_same_v<Field, QStringList>);
                status.*member = strings(value);
            }
        },
        keyed.field);
}

// Tells whether the sync line has nothing of its own to report, so that other meeting work may
// take its place. The label must already be trimmed, or leading spaces would hide the prefix. The
// match is on the prefix and is case-sensitive: "Idle, 3 synced" counts as idle and "Waiting" does
// not. An active sync never counts as idle, whatever its label says.
bool countsAsIdle(bool syncActive, const QString& trimmedLabel) {
    return !syncActive && (trimmedLabel.isEmpty() || trimmedLabel.startsWith(QLatin1String("Idle")));
}

}  // namespace

// Fills a default status in two passes: first the table, then the three fields that need more than
// their own key. The order matters, because the defaults of the label and the restart flag use
// meetingSyncActive, which the table pass sets.
ServerStatus ServerStatus::decode(const JSONObject& details) {
    ServerStatus status;
    auto valueOf = [&details](const char* key) { return details.value(QLatin1String(key)); };
    for (const KeyedField& keyed : plainFields) readField(status, keyed, valueOf(keyed.key));

    // The fallback covers only a missing or non-string label. An empty string from the helper is
    // kept as it is, and displayedMeetingSync supplies the words for it.
    status.meetingSyncLabel = valueOf("meetingSyncLabel")
                                  .stringValue()
                                  .value_or(status.meetingSyncActive
                                                ? QStringLiteral("Syncing") + status_texts::ellipsis
                                                : QStringLiteral("Idle"));
    // Without the key, a running sync is taken to block a restart. An explicit false is kept even
    // while a sync is active.
    status.meetingSyncBlocksRestart = valueOf("meetingSyncBlocksRestart").boolValue().value_or(status.meetingSyncActive);
    status.meetingSyncMeetings = meetingRows(valueOf("meetingSyncMeetings"));
    return status;
}

// Chooses one line by precedence: the sync itself, then meetings being finalised, then a
// recording, then idle. Work further down is hidden by work above it, so the result describes the
// line shown and not everything in progress; meetingWorkBlockingRestart therefore also looks at
// the fields themselves.
DisplayedMeetingSync ServerStatus::displayedMeetingSync() const {
    const QString label = meetingSyncLabel.trimmed();
    // An inactive sync whose label does not start with "Idle" is still shown with that label, with
    // active false.
    if (!countsAsIdle(meetingSyncActive, label)) {
        // An empty label can reach this line only during an active sync, because countsAsIdle
        // accepts an empty label when the sync is inactive. That is why the substitute text can
        // say "Syncing".
        return {meetingSyncActive, label.isEmpty() ? QStringLiteral("Syncing") + status_texts::ellipsis : label,
                meetingSyncBlocksRestart};
    }
    // Finalisation is shown as active work although meetingSyncActive is false here, and it
    // replaces any idle text the helper sent.
    if (meetingFinalizationPending > 0) return {true, QStringLiteral("Saving to meeting library"), true};
    // A recording blocks a restart but does not mark the sync line as active. A session count that
    // was not reported is treated as zero.
    if (activeTranscriptionSessions.value_or(0) > 0) return {false, QStringLiteral("Recording in progress"), true};
    // Keeps the helper's own idle wording when there is some, such as "Idle, 3 synced".
    return {false, label.isEmpty() ? QStringLiteral("Idle") : label, false};
}

// Builds the line from the switch, the tier, the thread count and the progress. A missing switch
// gives no line at all, unlike a reported false, which gives "Off", or "Unavailable" when the
// feature was requested but is not enabled.
std::optional<QString> ServerStatus::progressiveHqValue() const {
    if (!progressiveHqEnabled) return std::nullopt;
    if (!*progressiveHqEnabled)
        return progressiveHqRequested.value_or(false) ? QStringLiteral("Unavailable") : QStringLiteral("Off");

    // Only the exact text "max" gives "Max"; a missing tier or any other text reads "Balanced".
    const QString tierName =
        progressiveHqTier == QStringLiteral("max") ? QStringLiteral("Max") : QStringLiteral("Balanced");
    // The separator belongs to this part, so a missing thread count leaves no dangling separator
    // at the end of the line.
    const QString threads = progressiveHqThreads
                                ? status_texts::separator + QString::number(*progressiveHqThreads) + QLatin1Char('t')
                                : QString();
    // Any one sign of work is enough: a known total keeps the counts visible when
    // progressiveHqActive is false, and a recording shows them before anything is sealed, as "0/0
    // sealed".
    const bool working =
        progressiveHqActive || progressiveHqSealedTotal > 0 || activeTranscriptionSessions.value_or(0) > 0;
    if (working) {
        // With 3 of 8 sealed, tier "max" and 4 threads, the parts are "3/8 sealed", "Max" and
        // "4t", joined by the separator.
        return QString::number(progressiveHqSealedDone) + QLatin1Char('/') + QString::number(progressiveHqSealedTotal) +
               QStringLiteral(" sealed") + status_texts::separator + tierName + threads;
    }
    return QStringLiteral("Ready") + status_texts::separator + tierName + threads;
}

// The displayed line alone is not enough. During an active sync with meetingSyncBlocksRestart
// false and 2 meetings awaiting finalisation, displayedMeetingSync reports blocksRestart false
// because the sync hides the finalisation, yet this returns true.
bool ServerStatus::meetingWorkBlockingRestart() const {
    return meetingSyncActive || meetingSyncBlocksRestart || meetingFinalizationPending > 0 ||
           activeTranscriptionSessions.value_or(0) > 0 || displayedMeetingSync().blocksRestart;
}
