/*
 * Starts a Fireflies import and changes its settings, both by one POST to the server. The options
 * are checked before the request, so a wrong value ends in a HelperError and nothing is sent.
 * mergeSuccessBody then sorts the answer, and a reply is built here only when it gives a body.
 */
#include "meetings/sync/meeting_import_commands.h"

#include <algorithm>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "meetings/sync/merge_route.h"
#include "text/decimal_integer.h"

namespace {

using nlohmann::json;

constexpr int kDefaultImportWindow = 30;

// Built from importWindowDays, so the text follows the list: "--window must be one of 7, 30, 90".
std::string importWindowSentence() {
    std::string sentence = "--window must be one of ";
    for (std::size_t index = 0; index < importWindowDays.size(); ++index) {
        if (index > 0) sentence += ", ";
        sentence += std::to_string(importWindowDays[index]);
    }
    return sentence;
}

}  // namespace

void emitMeetingImportRun(const KivControlHelper& helper, const CommandArguments& args) {
    const auto text = args.option("--window");
    // A value that does not read as a number falls back to 30 days, while a readable one outside
    // the list, such as 14, is refused below.
    const std::int64_t window = text ? signedDecimalInteger(*text).value_or(kDefaultImportWindow) : kDefaultImportWindow;
    if (std::find(importWindowDays.begin(), importWindowDays.end(), window) == importWindowDays.end()) {
        throw HelperError(importWindowSentence());
    }
    const MergeAnswer answer =
        mergeRoute(helper, "/api/meeting-import/fireflies/run", "POST", json{{"windowDays", window}});
    // The import runs in the background: only 202 says it started.
    const std::optional<json> body = mergeSuccessBody(helper, answer, "import meetings", MergeRefusalForm::full, 202);
    if (!body) return;
    const json* status = anyMember(&*body, "status");
    helper.emit(true, "Import started",
                {{"routeState", "ready"},
                 {"runId", stringMember(&*body, "runId").value_or("")},
                 {"status", status != nullptr ? *status : json::object()}});
}

void emitMeetingImportSettings(const KivControlHelper& helper, const CommandArguments& args) {
    // Holds only the options that were given, so a setting the user did not name is left out of
    // the request.
    json payload = json::object();
    if (const auto keep = args.option("--keep-importing")) {
        // Only these exact lower-case words pass; "True" or "1" is refused rather than read as
        // false.
        if (*keep != "true" && *keep != "false") throw HelperError("--keep-importing must be true or false");
        payload["keepImporting"] = *keep == "true";
    }
    if (const auto plan = args.option("--plan")) {
        if (*plan != "free" && *plan != "pro" && *plan != "business") {
            throw HelperError("--plan must be free, pro or business");
        }
        payload["planCap"] = *plan;
    }
    if (payload.empty()) throw HelperError("--keep-importing or --plan is required");
    const MergeAnswer answer = mergeRoute(helper, "/api/meeting-import/fireflies/settings", "POST", payload, 20);
    const std::optional<json> body =
        mergeSuccessBody(helper, answer, "change import settings", MergeRefusalForm::short_);
    if (!body) return;
    // The server's whole body goes into the reply, with `routeState` written over it.
    json details = *body;
    details["routeState"] = "ready";
    helper.emit(true, "Import settings saved", details);
}
