#pragma once
// How the status reply describes meeting work that a restart or update must not cut off: the
// meeting sync group (from the server's health, or rebuilt from its pending-batch folder), the
// meeting lifecycle group, and the overlay that names finalization and live recording when sync
// itself is idle. The manual meeting sync command refuses to start on the same result.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class KivControlHelper;

inline constexpr const char* kMeetingSyncIdleLabel = "Idle";
inline constexpr const char* kMeetingSyncActiveLabel = "Syncing\u2026";

// "meetingSyncActive", "meetingSyncPercent", "meetingSyncLabel", "meetingSyncBlocksRestart",
// "meetingSyncCount" and "meetingSyncMeetings" from the health reply's "meeting_sync" block; when
// the block or its boolean "active" is missing, meetingSyncStatusFromPendingBatch().
nlohmann::json meetingSyncStatusFields(const KivControlHelper& helper, const std::optional<nlohmann::json>& health);

// The seven-key rows of the first 12 meetings (an array of objects), without those that lack a
// non-empty "meetingId".
nlohmann::json meetingSyncRows(const nlohmann::json& meetings);

// The sync group rebuilt from "~/.kiv-glasses/data/pending-batch": one batch per subfolder that has
// a fresh marker, a progress file or chunk files. Without "meetingSyncMeetings", except that a
// missing or unlistable folder gives the idle group with an empty list.
nlohmann::json meetingSyncStatusFromPendingBatch(const KivControlHelper& helper);

// The 22 keys of the health reply's "capabilities"."meetingLifecycle" block, with their defaults.
nlohmann::json meetingLifecycleStatusFields(const std::optional<nlohmann::json>& health);

struct MeetingWorkSummary {
    bool active = false;
    std::string label;
    bool blocksRestart = false;
    bool operator==(const MeetingWorkSummary&) const = default;
};

// An idle sync state becomes "Saving to meeting library" while finalization is pending, else
// "Recording in progress" while live transcription runs; a label that reports work is kept.
MeetingWorkSummary overlayIdleMeetingWork(bool meetingSyncActive, const std::string& meetingSyncLabel,
                                          bool meetingSyncBlocksRestart, std::int64_t meetingFinalizationPending,
                                          std::int64_t activeTranscriptionSessions);

// Reads the sync keys, "meetingFinalizationPending" and "activeTranscriptionSessions" of the
// status details and writes the three sync keys back.
void applyIdleMeetingWorkOverlay(nlohmann::json& details);
