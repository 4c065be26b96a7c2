/*
 * Posts a capture's recovery or save to the local server and waits for recovery to become free.
 * Both posts check the id, fetch a token and share one sender, which throws when there is no
 * answer or no authorization and returns every other status for the caller to judge. The wait
 * polls the orphan list until a slot is free or its deadline passes.
 */
#include "meetings/capture/capture_calls.h"

#include <algorithm>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "http/loopback_http.h"
#include "meetings/capture/capture_list.h"
#include "meetings/library/meeting_session_id.h"
#include "server_answers/authorized_server_call.h"

namespace {

constexpr int kOrphanRecoverTimeout = 30;
constexpr int kMeetingSaveTimeout = 180;

bool isCaptureIDCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' || c == '_' ||
           c == '-';
}

void requireCaptureID(const std::string& id) {
    if (!validCaptureID(id)) throw HelperError("Invalid capture id");
}

// A 404 or 500 comes back as a result, not an exception. `body` is filled only from a JSON object
// and otherwise keeps its default.
CaptureCallResult capturePost(const KivControlHelper& helper, const std::string& token, const std::string& path,
                              std::string body, int timeout) {
    HTTPRequestOptions options;
    options.method = "POST";
    options.token = token;
    options.body = std::move(body);
    options.timeout = timeout;
    const auto answer = localServerRequest(helper, path, options);
    if (!answer) throw HelperError("Server stopped");
    if (answer->status == 401 || answer->status == 403) throw HelperError("Unauthorized");
    CaptureCallResult result;
    result.status = answer->status;
    if (answer->body && answer->body->is_object()) result.body = *answer->body;
    return result;
}

}  // namespace

bool validCaptureID(std::string_view id) {
    // "a:1" passes; "ab" is too short, and a slash, quote or space fails at any length.
    return id.size() >= 3 && id.size() <= 96 && std::all_of(id.begin(), id.end(), isCaptureIDCharacter);
}

std::string orphanSessionPath(const std::string& id) {
    requireCaptureID(id);
    return "/api/meeting/orphans/" + escapedSessionIDKeepingColons(id) + "/recover";
}

CaptureCallResult postOrphanRecover(const KivControlHelper& helper, const std::string& sessionId) {
    // The token is fetched before the path checks the id, but a bad id still throws before
    // anything is posted.
    const std::string token = speakerReviewToken(helper);
    return capturePost(helper, token, orphanSessionPath(sessionId), "{}", kOrphanRecoverTimeout);
}

CaptureCallResult postMeetingSave(const KivControlHelper& helper, const std::string& sessionId) {
    // Must precede the body below, which splices the id into JSON text unescaped.
    requireCaptureID(sessionId);
    const std::string token = speakerReviewToken(helper);
    // The id rule leaves nothing in the id that JSON would escape.
    return capturePost(helper, token, "/api/meeting/save", R"({"sessionId":")" + sessionId + R"("})",
                       kMeetingSaveTimeout);
}

nlohmann::json waitForOrphanSlot(const KivControlHelper& helper, const std::optional<std::string>& sessionId,
                                 double timeout, const std::string& label) {
    // The time spent fetching lists counts against the timeout as well as the sleeps, so a timeout
    // of 0 throws after the first list.
    const double deadline = helper.clock().uptime() + timeout;
    nlohmann::json list = meetingOrphansBody(helper);
    while (true) {
        // A list that came back after the deadline ends the wait even when the slot is free.
        if (helper.clock().uptime() >= deadline) throw HelperError("Timed out waiting for a recovery slot.");
        // With an id, only that capture must have left recovery: if "a:1" is recovering, waiting
        // for "b:2" returns at once, while waiting without an id goes on.
        const std::vector<std::string> recovering = recoveringSessionIds(list);
        const bool free = sessionId ? std::find(recovering.begin(), recovering.end(), *sessionId) == recovering.end()
                                    : recovering.empty();
        if (free) return list;
        helper.progress(label);
        helper.clock().sleep(kOrphanSlotPollSeconds);
        list = meetingOrphansBody(helper);
    }
}
