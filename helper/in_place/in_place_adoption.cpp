// Adoption of a legacy server in place, and its release.

#include "in_place/in_place_adoption.h"

#include <filesystem>

#include "frame/helper_error.h"
#include "frame/http_response.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "in_place/in_place_health.h"
#include "in_place/in_place_record.h"
#include "launch/launchd_control.h"
#include "pairing/legacy_server.h"
#include "state/ownership.h"
#include "launch/service_loading.h"
#include "launch/stable_helper.h"
#include "state/state_files.h"
#include "text/timestamps.h"

namespace {

constexpr int kModelsRequestTimeoutSeconds = 8;

// The checks that make the adopted server's identity: the legacy agent owns what listens.
void requireAdoptableLegacyServer(const KivControlHelper& helper) {
    const OwnershipSnapshot snapshot = ownershipSnapshot(helper);
    if (snapshot.launchAgentKind != LaunchAgentKind::knownLegacy) {
        throw HelperError("In-place management requires your recognized Kiv glasses server (the legacy LaunchAgent).");
    }
    if (!snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false)) {
        throw HelperError("In-place management requires the canonical LaunchAgent to own the active listeners.");
    }
    if (loadManifest(helper)) {
        throw HelperError(
            "A managed generation is installed. Roll back or stop it before switching to in-place "
            "management.");
    }
    if (auto failure = inPlaceHealthFailure(helper, kInPlaceHealthRequestSeconds)) {
        throw HelperError("In-place adoption requires a working AI provider bridge: " + *failure);
    }
}

// Only documents which server was adopted; a server that does not say is adopted all the same.
std::optional<std::string> serverInstanceId(const KivControlHelper& helper) {
    HTTPRequestOptions options;
    options.timeout = kModelsRequestTimeoutSeconds;
    const auto models = localServerRequest(helper, "/api/models", options);
    if (!models || !models->body) return std::nullopt;
    return stringMember(&*models->body, "serverInstanceId");
}

}  // namespace

void adoptLegacyInPlace(const KivControlHelper& helper) {
    requireAdoptableLegacyServer(helper);
    saveInPlace(helper, InPlaceRecord{
                            .plistPath = helper.paths().plistURL().string(),
                            .appDir = legacyAppDir(helper),
                            .serverInstanceId = serverInstanceId(helper),
                            .adoptedAt = timestamps::iso8601UTC(helper.clock().now()),
                        });
    installStableHelper(helper);
    installRecoveryLaunchAgent(helper);
    helper.emit(true, "Kiv Control now manages your server in place", helper.statusPicture());
}

void releaseInPlace(const KivControlHelper& helper) {
    removeInPlace(helper);
    try {
        launchctl(helper, {"bootout", recoveryServiceTarget(helper)});
    } catch (const std::exception&) {
        // Nothing to hand back when launchd cannot be asked; the agent's file goes all the same.
    }
    std::error_code ignored;
    std::filesystem::remove(helper.paths().recoveryPlistURL(), ignored);
    helper.emit(true, "Kiv Control released your server; it keeps running untouched", helper.statusPicture());
}
