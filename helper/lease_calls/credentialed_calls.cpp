// The drain lease's credentialed calls: the nonce, the adoption asked of a successor, the release.

#include "lease_calls/credentialed_calls.h"

#include <algorithm>

#include "encoding/base64.h"
#include "encoding/secure_random.h"
#include "files/full_disk.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "http/json_body.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "pairing/pairing_token.h"
#include "server_answers/maintenance_status.h"
#include "space/lifecycle_room.h"
#include "state/state_files.h"
#include "state/test_crash_points.h"

namespace {

constexpr std::size_t kNonceBytes = 32;

// Shared by two cases in requestAdoption: a pairing token that cannot be read and a server that
// does not confirm.
constexpr const char* kAdoptionFailed = "The successor could not durably adopt the maintenance operation.";

// The body of an adopt or release: who holds the operation and its credential.
nlohmann::json credentialedBody(const MaintenanceIdentity& holder, const MaintenanceLease& lease) {
    // The three identity fields come from `holder`, not from the lease, because an adoption names
    // the successor while the lease still records the previous holder.
    return {{"serverInstanceId", holder.serverInstanceId},
            {"bootId", holder.bootId},
            {"generationId", holder.generationId},
            {"operationId", lease.operationId},
            {"nonce", lease.nonce}};
}

// POST of a JSON body carrying the receipt's maintenance credential.
std::optional<HTTPResponse> postWithCredential(const KivControlHelper& helper, const std::string& path,
                                               const std::string& token, const MaintenanceLease& lease,
                                               std::string body, double timeout) {
    HTTPRequestOptions options;
    options.method = "POST";
    options.token = token;
    // The credential also travels with the request itself, besides the nonce that credentialedBody
    // puts in the body.
    addMaintenanceCredential(options, lease);
    options.body = std::move(body);
    options.timeout = timeout;
    return localServerRequest(helper, path, options);
}

// HTTP 200 whose JSON object says `key` is the Boolean true.
bool confirmed(const std::optional<HTTPResponse>& response, const char* key) {
    // No answer, another status (a 204, say) and a 200 without a body all count as unconfirmed.
    if (!response || response->status != 200 || !response->body) return false;
    return boolMember(&*response->body, key) == true;
}

}  // namespace

std::string randomMaintenanceNonce() {
    const auto bytes = secureRandomBytes(kNonceBytes);
    if (!bytes) throw HelperError("Could not create a maintenance operation credential.");
    return base64::encodeURLUnpadded(*bytes);
}

std::optional<std::string> tokenIfReadable(const KivControlHelper& helper) {
    try {
        // Each caller decides what a missing token means: requestAdoption throws,
        // releaseMaintenanceLease returns false and keeps the receipt.
        return readToken(helper);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void throwServerRefusal(const KivControlHelper& helper, const char* refusal) {
    // Looked up only once a refusal is being reported, so a call that succeeds never pays for it.
    const auto shortfall = serversFolderShortfall(helper);
    if (!shortfall) throw HelperError(refusal);
    throw FullDiskError(std::string(refusal) + " " + whereTheServerStands(helper), *shortfall);
}

MaintenanceLease requestAdoption(KivControlHelper& helper, const MaintenanceLease& lease, const nlohmann::json& status) {
    const MaintenanceIdentity successor = maintenanceIdentity(status);
    const auto& authorized = lease.authorizedSuccessorGenerations;
    // Checked before anything is sent, so a generation outside the list never receives the nonce.
    if (std::find(authorized.begin(), authorized.end(), successor.generationId) == authorized.end()) {
        throw HelperError("Candidate generation is not authorized by the committed maintenance operation.");
    }
    // Built before the token is read: a body that cannot be written throws from here, with no
    // request made.
    std::string body = jsonBody(credentialedBody(successor, lease));
    const auto token = tokenIfReadable(helper);
    // The server has not been asked yet, so this is a plain error without the look at its folder.
    if (!token) throw HelperError(kAdoptionFailed);
    const auto response = postWithCredential(helper, "/api/maintenance/drain/adopt", *token, lease, std::move(body),
                                             kAdoptionSeconds);
    if (!confirmed(response, "adopted")) throwServerRefusal(helper, kAdoptionFailed);
    return updatedOperation(lease, successor);
}

bool releaseMaintenanceLease(KivControlHelper& helper, const std::optional<MaintenanceLease>& lease) {
    if (!lease) return true;
    const auto token = tokenIfReadable(helper);
    if (!token) return false;
    try {
        // The holder is the one the receipt records, so after an adoption the caller must pass the
        // refreshed receipt; the older one would name the previous server.
        const MaintenanceIdentity holder{lease->serverInstanceId, lease->bootId, lease->generationId};
        const auto response = postWithCredential(helper, "/api/maintenance/drain/release", *token, *lease,
                                                 jsonBody(credentialedBody(holder, *lease)), kReleaseSeconds);
        if (!confirmed(response, "released")) return false;
    } catch (const std::exception&) {
        // A body that cannot be written is a release that did not happen; the receipt stays.
        return false;
    }
    // A helper stopped here leaves a receipt whose operation is already over; settleReceipts
    // clears such a receipt later.
    crashPointReached(helper, "release-confirmed");
    // Deleted only after the confirmation, since the receipt holds the nonce that another release
    // attempt would need.
    clearMaintenanceLease(helper);
    return true;
}
