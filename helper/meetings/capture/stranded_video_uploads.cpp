/*
 * Cancels phone video uploads that stalled while being received. It reads the pairing token, then
 * the server's instance identity, and both go with every cancelling request. The server's clear
 * route is tried first; if it is missing or gives no answer, the manifests on disk are walked and
 * each stalled upload is cancelled by its own DELETE. Both paths end in the same reply, whose
 * `via` says which one ran.
 */
#include "meetings/capture/stranded_video_uploads.h"

#include <chrono>

#include "frame/helper_error.h"
#include "frame/http_response.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "settings/glasses_data_dir.h"
#include "launch/launchd_control.h"
#include "pairing/pairing_token.h"
#include "sessions/discovery/agent_files.h"

using nlohmann::json;

namespace {

constexpr int kServerIdentityTimeout = 8;
constexpr int kClearRouteTimeout = 20;
constexpr int kCancelTimeout = 15;

HTTPRequestOptions strandedUploadRequest(const std::string& method, const std::string& token,
                                         const std::string& serverInstanceId, int timeout) {
    HTTPRequestOptions options;
    options.method = method;
    options.token = token;
    // The server refuses a cancellation meant for another boot of itself.
    options.headers["X-KIV-Server-Instance"] = serverInstanceId;
    options.timeout = timeout;
    return options;
}

std::string serverInstanceIdentity(const KivControlHelper& helper, const std::string& token) {
    HTTPRequestOptions options;
    options.token = token;
    options.timeout = kServerIdentityTimeout;
    const auto answer = localServerRequest(helper, "/api/models", options);
    const auto identity = answer && answer->body ? stringMember(&*answer->body, "serverInstanceId") : std::nullopt;
    // Without an identity nothing can be cancelled, so no answer, a missing value and an empty one
    // all stop the command before any clearing request is sent.
    if (!identity || identity->empty()) throw HelperError("Server identity is unavailable.");
    return *identity;
}

json strandedUploadSkip(const std::string& uploadId, const char* reason) {
    return {{"uploadId", uploadId}, {"reason", reason}};
}

void emitStrandedClearReply(const KivControlHelper& helper, const std::vector<std::string>& cancelled,
                            const json& skipped, const char* via) {
    helper.emit(true,
                clearStrandedMessage(static_cast<std::int64_t>(cancelled.size()),
                                     static_cast<std::int64_t>(skipped.size())),
                {{"cancelled", cancelled}, {"skipped", skipped}, {"via", via}});
}

}  // namespace

bool isStrandedReceivingVideoUpload(std::string_view state, std::int64_t updatedAtMs, std::int64_t nowMs,
                                    std::int64_t activeWriters, std::int64_t idleMs) {
    // An upload in another state or with an active writer is never stranded, however old it is.
    if (state != "receiving" || activeWriters != 0) return false;
    // A manifest time so far from the present that the difference overflows is a time long past
    // (stranded) or far ahead (not stranded), never a wrapped-around age.
    std::int64_t idleFor = 0;
    if (__builtin_sub_overflow(nowMs, updatedAtMs, &idleFor)) return nowMs > updatedAtMs;
    // The limit itself counts as idle. With the default of 60000 ms and now at 100000, an upload
    // last changed at 40000 is stranded and one changed at 40001 is not. A time slightly ahead
    // gives a negative age and is not stranded.
    return idleFor >= idleMs;
}

bool isValidVideoUploadId(std::string_view id) {
    // 27 is the three characters of "vu_" plus 24 digits. The length test also guarantees that the
    // substr below starts inside the text. The id becomes part of a route later, and this rule
    // keeps slashes and other separators out of it.
    if (id.size() != 27 || !id.starts_with("vu_")) return false;
    for (const char c : id.substr(3)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::filesystem::path videoUploadRegistryRoot(const KivControlHelper& helper) {
    const auto mediaRoot = loadedEnvironmentValue(helper, "KIV_MEDIA_ROOT");
    // A relative folder would be found from wherever the helper happened to start, as for the data folder.
    if (mediaRoot && std::filesystem::path(*mediaRoot).is_absolute()) {
        return std::filesystem::path(*mediaRoot) / "video-upload-v1";
    }
    return glassesDataDir(helper) / "media" / "video-upload-v1";
}

std::vector<std::string> stringArray(const json* value) {
    std::vector<std::string> strings;
    if (value == nullptr || !value->is_array()) return strings;
    for (const json& element : *value) {
        // Other elements are dropped one by one, and the strings around them are kept.
        if (element.is_string()) strings.push_back(element.get<std::string>());
    }
    return strings;
}

// Cancelled uploads decide the wording first: 2 cancelled and 3 skipped give "Cleared 2 stranded
// video uploads.", and the skipped ones appear only in the reply's details.
std::string clearStrandedMessage(std::int64_t cancelledCount, std::int64_t skippedCount) {
    if (cancelledCount == 1) return "Cleared 1 stranded video upload.";
    if (cancelledCount > 1) return "Cleared " + std::to_string(cancelledCount) + " stranded video uploads.";
    if (skippedCount > 0) return "No stranded video uploads. In-progress and compressing uploads were left alone.";
    return "No stranded video uploads.";
}

void clearStrandedVideoUploads(const KivControlHelper& helper) {
    const std::string token = readToken(helper);
    const std::string serverInstanceId = serverInstanceIdentity(helper, token);
    const auto answer = localServerRequest(helper, "/api/media/video-upload/clear-stranded",
                                       strandedUploadRequest("POST", token, serverInstanceId, kClearRouteTimeout));
    // An older server has no clear route: the registry on disk is walked instead.
    if (!answer || answer->status == 404 || answer->status == 405) {
        return clearStrandedVideoUploadsFromDisk(helper, token, serverInstanceId);
    }
    const json* body = answer->body ? &*answer->body : nullptr;
    // Any other failing status ends the command here. The disk walk is not a second attempt after
    // the clear route has refused.
    if (answer->status != 200) throw HelperError(stringMember(body, "error").value_or("Clear stranded failed"));
    const json* skipped = anyMember(body, "skipped");
    emitStrandedClearReply(helper, stringArray(anyMember(body, "cancelled")),
                           skipped != nullptr && skipped->is_array() ? *skipped : json::array(), "api");
}

void clearStrandedVideoUploadsFromDisk(const KivControlHelper& helper, const std::string& token,
                                       const std::string& serverInstanceId) {
    // Read once before the walk, so every manifest is measured against the same moment however
    // long the cancellations take.
    const std::int64_t nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(helper.clock().now().time_since_epoch()).count();
    std::vector<std::string> cancelled;
    json skipped = json::array();
    for (const FolderEntry& entry : folderEntries(videoUploadRegistryRoot(helper))) {
        const auto manifest = readJSONFile(entry.path / "manifest.json");
        // A folder without a readable manifest object is passed over and does not appear among the
        // skipped uploads.
        if (!manifest || !manifest->is_object()) continue;
        const std::string state = stringMember(&*manifest, "state").value_or("");
        std::string uploadId = stringMember(&*manifest, "uploadId").value_or("");
        // The manifest's id comes first and the folder's name stands in when that id is malformed.
        // If the name does not fit the rule either, the entry is left out of the reply.
        if (!isValidVideoUploadId(uploadId)) uploadId = entry.name;
        if (!isValidVideoUploadId(uploadId)) continue;

        // A finalizing upload is never cancelled, whatever its age, but it is reported. States
        // other than this one and "receiving" leave no trace in the reply.
        if (state == "finalizing") {
            skipped.push_back(strandedUploadSkip(uploadId, "finalizing"));
        } else if (state == "receiving") {
            // A missing time becomes 0, so the age equals the whole of `nowMs` and the upload
            // counts as long idle.
            const std::int64_t updatedAtMs = integerValuedMember(&*manifest, "updatedAtMs").value_or(0);
            // The writer count keeps its default of 0 here, so for a receiving upload the age
            // alone decides.
            if (!isStrandedReceivingVideoUpload(state, updatedAtMs, nowMs)) {
                skipped.push_back(strandedUploadSkip(uploadId, "recently_updated"));
                continue;
            }
            const auto answer = localServerRequest(helper, "/api/media/video-upload/" + uploadId,
                                               strandedUploadRequest("DELETE", token, serverInstanceId, kCancelTimeout));
            // Only a 200 counts as cancelled. No answer or any other status lists the upload as
            // "cancel_failed", and the walk continues.
            if (answer && answer->status == 200) {
                cancelled.push_back(uploadId);
            } else {
                skipped.push_back(strandedUploadSkip(uploadId, "cancel_failed"));
            }
        }
    }
    emitStrandedClearReply(helper, cancelled, skipped, "disk");
}
