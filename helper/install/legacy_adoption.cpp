// Legacy adoption: the checks that make stopping the legacy server safe, the stop, then the install.

#include "install/legacy_adoption.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "install/install_transaction.h"
#include "server_answers/maintenance_status.h"
#include "state/ownership.h"
#include "launch/service_loading.h"

namespace {

constexpr const char* kRunningAdoptionUnsupported =
    "Running legacy adoption is unsupported. Stop the recognized legacy LaunchAgent first so adoption has no "
    "in-flight work to lose.";

// Whether the running server reports jobs plus transcription sessions above 0; a server that does
// not answer is not held back.
bool glassesWorkInFlight(const KivControlHelper& helper) {
    const auto status = maintenanceStatus(helper);
    if (!status) return false;
    const std::int64_t jobs = integerValuedMember(&*status, "activeJobs").value_or(0);
    const std::int64_t sessions = integerValuedMember(&*status, "activeTranscriptionSessions").value_or(0);
    std::int64_t total = 0;
    // Counts too large to add are both positive or both negative; their sign decides.
    if (__builtin_add_overflow(jobs, sessions, &total)) return jobs > 0;
    return total > 0;
}

// The running legacy server is stopped only when launchd runs it and it has nothing in flight.
void stopRunningLegacyServer(KivControlHelper& helper, const OwnershipSnapshot& snapshot) {
    if (!snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false)) {
        throw HelperError(kRunningAdoptionUnsupported);
    }
    if (glassesWorkInFlight(helper)) {
        throw HelperError("Finish active glasses work before switching the running legacy server to managed npm.");
    }
    helper.progress("Stopping the recognized legacy LaunchAgent…");
    unloadService(helper);
    waitForPortsClear(helper, kPortsClearTimeoutSeconds);
    if (const OwnershipSnapshot after = ownershipSnapshot(helper); !after.allListenerPIDs().empty()) {
        throw HelperError("Legacy LaunchAgent stopped, but ports " + serverPortsText(after.httpPort) +
                          " are still owned. Clear them before adoption.");
    }
}

}  // namespace

void adoptLegacy(KivControlHelper& helper, const std::string& requestedVersion) {
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    if (snapshot.launchAgentKind != LaunchAgentKind::knownLegacy) {
        throw HelperError("Adoption requires the exact recognized legacy LaunchAgent shape.");
    }
    if (!snapshot.allListenerPIDs().empty()) stopRunningLegacyServer(helper, snapshot);
    install(helper, requestedVersion, std::nullopt);
}

void adoptCommand(KivControlHelper& helper, const CommandArguments& args) {
    adoptLegacy(helper, args.option("--version").value_or("latest"));
}
