// Asks the server's health answer what work is under way.

#include "updates/update_work_blockers.h"

#include <map>

#include "frame/http_response.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"

// Asks the server for its health once, waiting at most 2 seconds, and hands an object body to
// workBlockersFromHealth. An exception on the way gives the same empty list as an idle server, so
// a caller cannot tell the two apart from the result.
std::vector<std::string> appUpdateWorkBlockers(const KivControlHelper& helper) {
    if (environmentValue(helper.environment(), "KIV_CONTROL_TEST_HOME")) return {};
    try {
        HTTPRequestOptions options;
        options.timeout = 2;
        const auto response = localServerRequest(helper, "/api/health", options);
        // A stopped or unreachable server blocks nothing.
        if (!response || response->status != 200 || !response->body || !response->body->is_object()) return {};
        return workBlockersFromHealth(*response->body);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::string> workBlockersFromHealth(const nlohmann::json& health) {
    std::vector<std::string> blockers;
    // Sorted by the kinds' characters, whatever order the server sent them in.
    std::map<std::string, std::int64_t> active;
    if (const auto* byKind = objectMember(objectMember(&health, "lifecycle"), "activeByKind")) {
        for (const auto& [kind, value] : byKind->items()) {
            // A count that does not read as an integer, or is 0 or less, leaves its kind out:
            // {"sync": 2, "index": 0, "copy": 1} gives "copy=1", then "sync=2".
            if (auto count = integerValue(value); count && *count > 0) active[kind] = *count;
        }
    }
    for (const auto& [kind, count] : active) blockers.push_back(kind + "=" + std::to_string(count));
    if (boolMember(objectMember(&health, "videoUploads"), "blocksRestart") == true)
        blockers.emplace_back("video upload");
    return blockers;
}

std::string joinedWorkBlockers(const std::vector<std::string>& blockers) {
    std::string joined;
    // The separator depends on the text so far, so the first blocker gets none: "copy=1" and
    // "video upload" become "copy=1, video upload", and an empty list stays an empty string.
    for (const auto& blocker : blockers) joined += (joined.empty() ? "" : ", ") + blocker;
    return joined;
}
