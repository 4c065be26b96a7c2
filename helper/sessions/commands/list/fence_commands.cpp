#include "sessions/commands/list/fence_commands.h"

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "sessions/rows/session_ids.h"
#include "server_answers/authorized_server_call.h"
#include "sessions/commands/list/session_list_commands.h"

namespace {

constexpr int kReleaseTimeout = 30;

std::string releaseMessage(int status, bool released) {
    if (released) return "Fence released";
    if (status == 400) return "Confirmation required";
    if (status == 404) return "That fence is no longer on record";
    return "The server could not durably release it \u2014 the thread is still fenced";
}

bool isAnsweredRelease(int status) { return status == 200 || status == 400 || status == 404 || status == 500; }

}  // namespace

void emitFences(const KivControlHelper& helper) {
    const nlohmann::json body = speakerReviewBody(helper, "/api/agent-sessions/fences");
    helper.emit(true, "Fences ready",
                {{"fences", objectArrayMember(&body, "fences")}, {"degraded", boolMember(&body, "degraded").value_or(false)}});
}

void emitFenceRelease(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string target = args.option("--target").value_or("");
    if (target.empty()) throw HelperError("--target is required");
    nlohmann::json request{{"target", target}};
    if (args.flag("--confirm")) request["confirm"] = true;

    HTTPRequestOptions options;
    options.token = speakerReviewToken(helper);
    options.method = "POST";
    options.body = request.dump();
    options.timeout = kReleaseTimeout;
    const auto answer = localServerRequest(helper, "/api/agent-sessions/fences/release", options);
    if (!answer) throw HelperError("Server stopped");
    if (answer->status == 401 || answer->status == 403) throw HelperError("Unauthorized");
    if (!answer->body || !answer->body->is_object()) throw HelperError("Server stopped");
    const nlohmann::json& body = *answer->body;
    if (!isAnsweredRelease(answer->status)) {
        throw HelperError(stringMember(&body, "reason").value_or(requestFailedSentence(answer->status)));
    }
    const bool released = boolMember(&body, "released").value_or(false);
    const nlohmann::json* preview = anyMember(&body, "preview");
    helper.emit(true, releaseMessage(answer->status, released),
                {{"released", released},
                 {"reason", helper.sentenceShown(stringMember(&body, "reason").value_or(""))},
                 {"confirmationRequired", answer->status == 400},
                 {"preview", preview != nullptr && preview->is_object() ? *preview : nlohmann::json::object()},
                 {"target", target}});
}
