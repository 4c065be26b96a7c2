// The downgrade guard of the Reliable video upload queue, asked before install, update and rollback.

#include "install/video_upload_downgrade.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "server_answers/maintenance_status.h"
#include "state/state_files.h"

namespace {

// The guard acts only when a change crosses this version downwards: 6.28.0 to 6.26.0 has the queue
// checked, 6.28.0 to 6.27.3 does not.
constexpr const char* kQueueVersion = "6.27.3";

// The running server's own answer comes first; the manifest's version stands in when there is no
// answer or it lacks "serverVersion".
std::optional<std::string> runningServerVersion(const KivControlHelper& helper) {
    const auto status = maintenanceStatus(helper);
    if (auto version = stringMember(status ? &*status : nullptr, "serverVersion")) return version;
    if (auto manifest = loadManifest(helper)) return manifest->version;
    return std::nullopt;
}

// For the refusal's wording only: a count that is missing or unreadable shows as 0.
std::string countOf(const nlohmann::json& uploads, const char* key) {
    return std::to_string(jsonInt(anyMember(&uploads, key)).value_or(0));
}

}  // namespace

void requireVideoUploadDowngradeSafe(const KivControlHelper& helper, const std::string& targetVersion) {
    if (versionAtLeast(targetVersion, kQueueVersion)) return;
    const auto running = runningServerVersion(helper);
    if (!running || !versionAtLeast(*running, kQueueVersion)) return;

    // The version above may come from the manifest alone, so a server that does not answer ends
    // here in a refusal: silence does not count as an empty queue.
    const auto status = maintenanceStatus(helper);
    const nlohmann::json* uploads = objectMember(status ? &*status : nullptr, "videoUploads");
    if (!uploads) {
        throw HelperError("Downgrade refused because Kiv Control could not prove the Reliable video upload queue is "
                          "empty.");
    }
    // The server's flag alone decides; the counts are not consulted.
    if (boolMember(uploads, "blocksRollback") == true) {
        throw HelperError("Downgrade refused: Reliable video uploads still hold " + countOf(*uploads, "receiving") +
                          " draft(s), " + countOf(*uploads, "finalizing") + " finalizing upload(s), and " +
                          countOf(*uploads, "unacknowledgedPublished") +
                          " unacknowledged receipt(s). Finish or cancel them before installing a server older "
                          "than 6.27.3.");
    }
}
