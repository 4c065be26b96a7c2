// Whether the server is down for want of its launch agent while it is wanted running.

#include "lifecycle/lost_server_agent.h"

#include <filesystem>

#include "frame/kiv_control_helper.h"
#include "records/launch_agent_property_list.h"
#include "state/ownership.h"
#include "verbs/runtime_state.h"
#include "state/state_files.h"

bool serverAgentFileMissing(const KivControlHelper& helper) {
    std::error_code unreadable;
    // The link itself is examined, not its target, so a broken link counts as present. A lookup
    // that fails for another reason yields an unknown status, which counts as missing.
    return !std::filesystem::exists(std::filesystem::symlink_status(helper.paths().plistURL(), unreadable));
}

bool serverAgentFileUnreadable(const KivControlHelper& helper) {
    // Absence is ruled out first, so one path is never both missing and unreadable.
    return !serverAgentFileMissing(helper) && !launchAgentPropertyList(helper);
}

bool serverDownForALostAgent(const KivControlHelper& helper) {
    if (!serverAgentFileMissing(helper) || inPlaceActive(helper)) return false;
    const auto manifest = loadManifest(helper);
    // The listeners are looked up last, only once the manifest wants the server running; one
    // listener on its ports is enough to answer false.
    return manifest && effectiveDesiredState(*manifest) == "running" && ownershipSnapshot(helper).allListenerPIDs().empty();
}
