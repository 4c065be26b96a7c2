// The room a lifecycle change's records take, and the sentence of where the server stands.

#include "space/lifecycle_room.h"

#include <array>
#include <filesystem>

#include "files/full_disk.h"
#include "frame/kiv_control_helper.h"
#include "json/reply_members.h"
#include "server_answers/maintenance_status.h"
#include "state/ownership.h"
#include "state/state_files.h"

// Checks for disk space before a lifecycle change and turns a shortage into one refusal that also
// says where the server stands. The runtime root, the configuration folder and the launch agent's
// folder are tried in turn, and the first shortfall stops the change. Checking alone cannot keep
// the space, so a restart also reserves a file after the check, and a disk that fills in between
// leads to the same refusal.
void requireRoomForLifecycleChange(const KivControlHelper& helper, std::string_view change, std::uintmax_t blocks) {
    const HelperPaths& paths = helper.paths();
    const std::array<std::filesystem::path, 3> folders{paths.runtimeRoot(), paths.configDir(),
                                                       paths.plistURL().parent_path()};
    for (const auto& folder : folders) {
        if (const auto shortfall = roomShortfall(folder, blocks)) refuseForWantOfRoom(helper, change, *shortfall);
    }
}

// The server's state is looked up while the message is built, so it describes the moment of
// refusal.
void refuseForWantOfRoom(const KivControlHelper& helper, std::string_view change, std::string_view advice) {
    throw FullDiskError("There is no room to record " + std::string(change) + ", so nothing was changed. " +
                            whereTheServerStands(helper),
                        advice);
}

std::optional<std::string_view> serversFolderShortfall(const KivControlHelper& helper) {
    return roomShortfall(helper.paths().configDir(), kRoomToCommitAnOperation);
}

ReservedDurableFile reserveRoom(const KivControlHelper& helper, std::string_view change,
                                const std::function<ReservedDurableFile()>& reserve) {
    // Only a full disk is reworded; its advice is carried over. Other errors pass through
    // unchanged.
    try {
        return reserve();
    } catch (const FullDiskError& full) {
        refuseForWantOfRoom(helper, change, full.advice());
    }
}

ReservedDurableFile reserveRoomForARestart(const KivControlHelper& helper, std::string_view change) {
    requireRoomForLifecycleChange(helper, change, kRoomToCommitAnOperation);
    // A block beside the receipt, which any record of the server's fits in, as every receipt does.
    return reserveRoom(helper, change, [&] { return reserveMaintenanceReceipt(helper); });
}

std::string whereTheServerStands(const KivControlHelper& helper) {
    // Without a listener there is nobody to ask, so the status request is skipped.
    if (ownershipSnapshot(helper).allListenerPIDs().empty()) return "The server is not running.";
    const auto status = maintenanceStatus(helper);
    const bool accepting = status && stringMember(objectMember(&*status, "lifecycle"), "state") == "accepting";
    return accepting ? "The server is still running." : "The server is running with its admissions closed.";
}
