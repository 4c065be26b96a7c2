/*
 * The three status reads pass emitMergeRead no reshaping function, so the server's redacted body
 * goes out whole with the route state added. The mode change is checked before any call and then
 * posted, and its success reply carries only the route state and the mode.
 */
#include "meetings/sync/merge_status_commands.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "meetings/sync/merge_route.h"

void emitFirefliesKeyStatus(const KivControlHelper& helper, const CommandArguments&) {
    emitMergeRead(helper, "/api/fireflies-key/status", "Fireflies key status", "check a Fireflies key", 15);
}

void emitMeetingImportStatus(const KivControlHelper& helper, const CommandArguments&) {
    emitMergeRead(helper, "/api/meeting-import/fireflies/status", "Import status", "import meetings", 20);
}

void emitMeetingEngineStatus(const KivControlHelper& helper, const CommandArguments&) {
    emitMergeRead(helper, "/api/meeting-engine/status", "Engine status", "show merge status", 45);
}

void emitMeetingEngineMode(const KivControlHelper& helper, const CommandArguments& args) {
    // A missing option becomes an empty string and so fails the same test as an unknown mode.
    const std::string mode = args.option("--mode").value_or("");
    if (mode != "advise" && mode != "apply") throw HelperError("--mode must be advise or apply");
    const MergeAnswer answer = mergeRoute(helper, "/api/meeting-engine/mode", "POST", nlohmann::json{{"mode", mode}}, 30);
    const std::optional<nlohmann::json> body = mergeSuccessBody(helper, answer, "change the merge mode", MergeRefusalForm::full);
    if (!body) return;
    // The mode the server reports is preferred; the requested one stands in when the body has no
    // string `mode`.
    helper.emit(true, mode == "apply" ? "Merging into your meetings" : "Suggesting only",
                {{"routeState", "ready"}, {"mode", stringMember(&*body, "mode").value_or(mode)}});
}
