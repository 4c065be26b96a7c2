#pragma once
// The merge engine's status as the server reports it (mode, agreement with the user's pipeline,
// the kind of Mac, counts, first look and last run), and the sentences the engine row shows for
// it. The empty status stands until the first successful load.

#include <QString>
#include <optional>

#include "models/json/json_value.h"
#include "models/meetings/merge_route_state.h"

struct MeetingEngineStatus {
    bool routeAbsent = false;
    std::optional<MeetingEngineMode> mode;  // none when unknown or not one of the raw values
    bool isPipelineMac = false;
    bool running = false;
    std::optional<QString> pipelineSeesMode;
    bool pipelineSeesActive = false;
    bool mismatch = false;
    bool mergesRemainApplied = false;
    QString macClassObserved;
    QString macClassRecorded;
    bool macClassChanged = false;
    QString lastRunSkippedReason;
    qint64 autoMerges = 0;  // "auto" in "counts" (auto is a keyword here)
    qint64 suggested = 0;
    qint64 reverted = 0;
    qint64 pending = 0;
    qint64 revertPending = 0;
    qint64 failed = 0;
    qint64 firstRunScanned = 0;
    qint64 firstRunAuto = 0;
    qint64 firstRunWouldMerge = 0;
    qint64 firstRunSuggested = 0;
    qint64 firstRunAlreadyMerged = 0;
    bool firstRunCompleted = false;
    QString lastRunAt;
    QString lastRunTrigger;
    std::optional<qint64> appliedActions;  // from servers that report it

    MeetingEngineStatus() = default;
    explicit MeetingEngineStatus(const JSONObject& details);

    // The applied count when reported, else the automatic merges; never below 0.
    qint64 appliedMergeCount() const;
    bool modeKnown() const { return mode.has_value(); }
    bool firstRunInProgress() const { return firstRunScanned > 0 && !firstRunCompleted; }
    QString modeLine() const;
    std::optional<QString> mismatchWarning() const;
    std::optional<QString> mergesRemainAppliedLine() const;
    std::optional<QString> macClassAlarm() const;
    std::optional<QString> skippedReasonLine() const;
    std::optional<QString> firstRunLine() const;
    std::optional<QString> lastRunLine() const;

    // "a Mac with the Kiv pipeline", "a Mac with no Kiv pipeline", another class as it came, none for "".
    static std::optional<QString> macClassLabel(const QString& macClass);

    bool operator==(const MeetingEngineStatus&) const = default;
};
