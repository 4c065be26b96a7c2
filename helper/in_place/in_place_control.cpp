// In-place start and stop: lenient about launchctl's status when launchd already shows the goal.

#include "in_place/in_place_control.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "in_place/in_place_health.h"
#include "in_place/in_place_record.h"
#include "launch/launchd_control.h"
#include "state/ownership.h"

namespace {

constexpr double kStartHealthTimeoutSeconds = 60;

bool serverUp(const KivControlHelper& helper) {
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    return snapshot.serviceLoaded && !snapshot.allListenerPIDs().empty();
}

}  // namespace

void startInPlace(const KivControlHelper& helper, bool writeReply) {
    if (serverUp(helper)) {
        if (auto failure = inPlaceHealthFailure(helper, kInPlaceHealthRequestSeconds)) {
            throw HelperError("The in-place server is running but degraded: " + *failure);
        }
        if (writeReply) helper.replyWithStatus("Your server is already running");
        return;
    }
    // Only the canonical agent is loaded, whatever the record on disk names.
    const auto plist = canonicalInPlacePlist(helper);
    const CommandResult bootstrap = launchctl(helper, {"bootstrap", launchDomain(helper), plist.string()});
    // A job launchd already holds makes bootstrap fail, yet the goal is reached.
    if (bootstrap.code != 0 && !serviceLoaded(helper)) throw HelperError("Start failed: " + bootstrap.output);
    if (!waitForInPlaceHealth(helper, kStartHealthTimeoutSeconds)) {
        throw HelperError("Server started but did not report healthy in time.");
    }
    if (writeReply) helper.replyWithStatus("Your server was started");
}

void stopInPlace(const KivControlHelper& helper) {
    if (serviceLoaded(helper)) {
        const CommandResult bootout = launchctl(helper, {"bootout", serviceTarget(helper)});
        if (bootout.code != 0 && serviceLoaded(helper)) throw HelperError("Stop failed: " + bootout.output);
    }
    try {
        waitForPortsClear(helper, kPortsClearTimeoutSeconds);
    } catch (const HelperError&) {
        // A port still held after the job is gone is not the stop's failure.
    }
    helper.replyWithStatus("Your server was stopped");
}
