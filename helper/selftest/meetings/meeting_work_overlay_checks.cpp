// The status report's meeting work: while the meeting sync is idle, a recording still being handed
// to the library or a live recording replaces the idle label and blocks a restart, an active label
// stays, and counts that arrive as JSON numbers are read; the sync rows drop a row without a meeting
// id and keep a polishing row's progress.

#include <nlohmann/json.hpp>
#include <string>

#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_fixtures.h"
#include "selftest/run/self_test_run.h"
#include "status/meeting_status.h"

using nlohmann::json;

void idleMeetingWorkOverlayAndSyncRowChecks(SelfTestRun& run) {
    {
        const std::string message = "library handoff overlays Idle";
        const MeetingWorkSummary handoff = overlayIdleMeetingWork(false, "Idle", false, 1, 0);
        run.expect(
            [&] {
                return handoff.active && handoff.blocksRestart && handoff.label.find("Saving") != std::string::npos;
            },
            message);
    }
    {
        const std::string message = "a live recording overlays Idle without claiming HQ polish";
        const MeetingWorkSummary recording = overlayIdleMeetingWork(false, "Idle", false, 0, 1);
        run.expect(
            [&] {
                return !recording.active && recording.blocksRestart &&
                       recording.label.find("Recording") != std::string::npos;
            },
            message);
    }
    {
        const std::string message = "an active HQ label is preserved";
        const MeetingWorkSummary polishing = overlayIdleMeetingWork(true, "HQ polish 40% (2/5)", true, 1, 0);
        run.expect([&] { return polishing.label.find("HQ polish") != std::string::npos; }, message);
    }
    {
        const std::string message = "JSON pending overlays Idle through jsonInt";
        json details = json::parse(R"({"meetingSyncActive":false,"meetingSyncLabel":"Idle",
            "meetingSyncBlocksRestart":false,"meetingFinalizationPending":1,"activeTranscriptionSessions":0})");
        applyIdleMeetingWorkOverlay(details);
        run.expect(
            [&] {
                return textEntryIs(details, "meetingSyncLabel", "Saving to meeting library") &&
                       booleanEntryIs(details, "meetingSyncBlocksRestart", true);
            },
            message);
    }

    const json syncRows = selfTestMeetingSyncRows();
    {
        const std::string message = "a sync row without a meeting id is dropped";
        run.expect([&] { return syncRows.is_array() && syncRows.size() == 2; }, message);
    }
    {
        const std::string message = "a polishing row keeps its percent and segments";
        run.expect(
            [&] {
                return numberEntryIs(syncRows[0], "percent", 62) && numberEntryIs(syncRows[0], "segmentsTotal", 113);
            },
            message);
    }
}
