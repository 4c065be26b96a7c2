/*
 * Checks each known recorder against the applications installed on this machine and emits one row
 * per recorder with its installed flag. The reply is a success even when none is found; only the
 * message and `installedCount` tell the difference.
 */
#include "meetings/capture/meeting_recorders.h"

#include "frame/kiv_control_helper.h"
#include "platform/desktop_apps.h"

void emitMeetingRecordersDetect(const KivControlHelper& helper, const CommandArguments&) {
    nlohmann::json recorders = nlohmann::json::array();
    int installedCount = 0;
    for (const MeetingRecorder& recorder : knownMeetingRecorders) {
        const bool installed = isApplicationInstalled(recorder.bundleId, helper.home(), helper.environment());
        // The helper's own home folder and environment are passed in, so the lookup follows what
        // the helper was given.
        if (installed) ++installedCount;
        recorders.push_back({{"id", recorder.id},
                             {"name", recorder.name},
                             {"bundleId", recorder.bundleId},
                             {"installed", installed}});
    }
    const std::string message = installedCount == 0 ? "No meeting recorder found"
                                                    : std::to_string(installedCount) + " meeting recorder(s) found";
    helper.emit(true, message,
                {{"routeState", "ready"}, {"recorders", std::move(recorders)}, {"installedCount", installedCount}});
}
