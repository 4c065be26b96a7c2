// Meeting sync from the server's health, the meeting lifecycle group and the idle-work overlay.

#include "status/meeting_status.h"

#include "json/reply_members.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr std::size_t kMeetingRowsKept = 12;

const nlohmann::json* presentObject(const std::optional<nlohmann::json>& value) {
    return value && value->is_object() ? &*value : nullptr;
}

bool isMeetingObjectArray(const nlohmann::json* value) {
    if (!value || !value->is_array()) return false;
    for (const auto& element : *value) {
        if (!element.is_object()) return false;
    }
    return true;
}

// A number passes unchanged, fractions included; anything else is null.
nlohmann::json numberOrNull(const nlohmann::json& row, const char* key) {
    const nlohmann::json* member = anyMember(&row, key);
    return member && member->is_number() ? *member : nlohmann::json(nullptr);
}

std::string defaultLabel(bool active) { return active ? kMeetingSyncActiveLabel : kMeetingSyncIdleLabel; }

// Sums an integer field over "sessions"; a session whose field is not an integer counts 0.
std::int64_t sessionSum(const nlohmann::json* sessions, const char* key) {
    if (!isMeetingObjectArray(sessions)) return 0;
    std::int64_t sum = 0;
    for (const auto& session : *sessions) sum += integerValuedMember(&session, key).value_or(0);
    return sum;
}

}  // namespace

nlohmann::json meetingSyncRows(const nlohmann::json& meetings) {
    nlohmann::json rows = nlohmann::json::array();
    if (!meetings.is_array()) return rows;
    std::size_t taken = 0;
    for (const auto& meeting : meetings) {
        if (taken++ == kMeetingRowsKept) break;
        auto meetingId = stringMember(&meeting, "meetingId");
        if (!meetingId || meetingId->empty()) continue;
        rows.push_back({
            {"meetingId", *meetingId},
            {"phase", stringMember(&meeting, "phase").value_or("pending")},
            {"percent", numberOrNull(meeting, "percent")},
            {"segmentsDone", numberOrNull(meeting, "segmentsDone")},
            {"segmentsTotal", numberOrNull(meeting, "segmentsTotal")},
            {"chunkFiles", numberOrNull(meeting, "chunkFiles")},
            {"label", stringMember(&meeting, "label").value_or("")},
        });
    }
    return rows;
}

nlohmann::json meetingSyncStatusFields(const KivControlHelper& helper, const std::optional<nlohmann::json>& health) {
    const nlohmann::json* block = objectMember(presentObject(health), "meeting_sync");
    const std::optional<bool> active = boolMember(block, "active");
    if (!active) return meetingSyncStatusFromPendingBatch(helper);

    const auto percent = integerValuedMember(block, "percent");
    const std::string label = trimWhitespaceAndNewlines(stringMember(block, "label").value_or(""));
    const nlohmann::json* listed = anyMember(block, "meetings");
    const nlohmann::json meetings = isMeetingObjectArray(listed) ? *listed : nlohmann::json::array();
    return {
        {"meetingSyncActive", *active},
        {"meetingSyncPercent", percent ? nlohmann::json(*percent) : nlohmann::json(nullptr)},
        {"meetingSyncLabel", label.empty() ? defaultLabel(*active) : label},
        {"meetingSyncBlocksRestart", boolMember(block, "blocksRestart").value_or(*active)},
        {"meetingSyncCount", meetings.size()},
        {"meetingSyncMeetings", meetingSyncRows(meetings)},
    };
}

nlohmann::json meetingLifecycleStatusFields(const std::optional<nlohmann::json>& health) {
    const nlohmann::json* lifecycle = objectMember(objectMember(presentObject(health), "capabilities"), "meetingLifecycle");
    const nlohmann::json* early = objectMember(lifecycle, "earlySyncClaim");
    const nlohmann::json* progressive = objectMember(lifecycle, "progressiveHq");
    const nlohmann::json* finalization = objectMember(lifecycle, "finalization");
    const nlohmann::json* sessions = anyMember(progressive, "sessions");
    return {
        {"earlyMeetingSyncEnabled", receivedMember(early, "enabled")},
        {"earlyMeetingSyncRequested", receivedMember(early, "requested")},
        {"earlyMeetingSyncAvailable", receivedMember(early, "available")},
        {"earlyMeetingSyncReason", receivedMember(early, "reason")},
        {"earlyMeetingSyncInFlight", receivedMember(early, "inFlight", false)},
        {"earlyMeetingSyncPendingCount", receivedMember(early, "pendingCount", 0)},
        {"earlyMeetingSyncLastOutcome", receivedMember(early, "lastOutcome")},
        {"earlyMeetingSyncLastError", receivedMember(early, "lastError")},
        {"earlyMeetingSyncLastAt", receivedMember(early, "lastAt")},
        {"progressiveHqEnabled", receivedMember(progressive, "enabled")},
        {"progressiveHqRequested", receivedMember(progressive, "requested")},
        {"progressiveHqTier", receivedMember(progressive, "tier")},
        {"progressiveHqMode", receivedMember(progressive, "mode")},
        {"progressiveHqThreads", receivedMember(progressive, "threads")},
        {"progressiveHqReason", receivedMember(progressive, "reason")},
        {"progressiveHqActive", stringMember(progressive, "activeSessionId").has_value()},
        {"progressiveHqSealedDone", sessionSum(sessions, "sealedDone")},
        {"progressiveHqSealedTotal", sessionSum(sessions, "sealedTotal")},
        {"meetingFinalizationPending", receivedMember(finalization, "pending", 0)},
        {"meetingFinalizationFailed", receivedMember(finalization, "failed", 0)},
        {"meetingFinalizationLastError", receivedMember(finalization, "lastError")},
        {"meetingFinalizationMalformed", receivedMember(finalization, "malformed", 0)},
    };
}

MeetingWorkSummary overlayIdleMeetingWork(bool meetingSyncActive, const std::string& meetingSyncLabel,
                                          bool meetingSyncBlocksRestart, std::int64_t meetingFinalizationPending,
                                          std::int64_t activeTranscriptionSessions) {
    const std::string label = trimWhitespaceAndNewlines(meetingSyncLabel);
    const bool idle = !meetingSyncActive && (label.empty() || label.starts_with(kMeetingSyncIdleLabel));
    if (!idle) {
        return {meetingSyncActive, label.empty() ? defaultLabel(meetingSyncActive) : label, meetingSyncBlocksRestart};
    }
    // Finalization wins over a live recording; a recording blocks restarts without claiming sync.
    if (meetingFinalizationPending > 0) return {true, "Saving to meeting library", true};
    if (activeTranscriptionSessions > 0) return {false, "Recording in progress", true};
    return {false, label.empty() ? kMeetingSyncIdleLabel : label, false};
}

void applyIdleMeetingWorkOverlay(nlohmann::json& details) {
    const MeetingWorkSummary summary = overlayIdleMeetingWork(
        boolMember(&details, "meetingSyncActive").value_or(false),
        stringMember(&details, "meetingSyncLabel").value_or(kMeetingSyncIdleLabel),
        boolMember(&details, "meetingSyncBlocksRestart").value_or(false),
        jsonInt(anyMember(&details, "meetingFinalizationPending")).value_or(0),
        jsonInt(anyMember(&details, "activeTranscriptionSessions")).value_or(0));
    details["meetingSyncActive"] = summary.active;
    details["meetingSyncLabel"] = summary.label;
    details["meetingSyncBlocksRestart"] = summary.blocksRestart;
}
