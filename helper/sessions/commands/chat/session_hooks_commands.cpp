#include "sessions/commands/chat/session_hooks_commands.h"

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "sessions/commands/chat/session_chat_exchange.h"
#include "pairing/server_text_redaction.h"
#include "server_answers/authorized_server_call.h"

namespace {

constexpr const char* kStatusPath = "/api/session-hooks/status";
constexpr const char* kInstallPath = "/api/session-hooks/install";
// A status read that gets no answer within this says the server did not answer.
constexpr double kStatusTimeout = 8;
constexpr int kInstallTimeout = 20;

std::optional<HTTPResponse> hooksRequest(const KivControlHelper& helper, const std::string& token, const char* path,
                                         bool install) {
    HTTPRequestOptions options;
    options.token = token;
    options.timeout = install ? kInstallTimeout : helper.windowSeconds(kStatusTimeout);
    if (install) {
        options.method = "POST";
        options.body = "{}";
    }
    return localServerRequest(helper, path, options);
}

// Servers answer with the fields nested under `sessionHooks` or at the top level.
const nlohmann::json& hooksObject(const nlohmann::json& body) {
    const nlohmann::json* nested = objectMember(&body, "sessionHooks");
    return nested != nullptr ? *nested : body;
}

}  // namespace

void emitSessionHooksStatus(const KivControlHelper& helper) {
    const std::string token = speakerReviewToken(helper);
    const auto answer = hooksRequest(helper, token, kStatusPath, false);
    if (!answer) {
        helper.emit(true, "Server did not answer", {{"state", "unreachable"}});
        return;
    }
    if (answer->status == 404) {
        helper.emit(true, "Hooks route absent", {{"state", "route_absent"}});
        return;
    }
    if (answer->status == 401 || answer->status == 403) throw HelperError("Unauthorized");
    const nlohmann::json* body = sessionChatAnswerObject(answer);
    if (answer->status != 200 || body == nullptr) {
        helper.emit(true, "Hooks status unavailable", {{"state", "unreachable"}, {"http", answer->status}});
        return;
    }
    const nlohmann::json& hooks = hooksObject(*body);
    const ServerTextRedaction gate(helper);
    helper.emit(true, "Hooks status",
                {{"state", gate.sentence(stringMember(&hooks, "state").value_or("missing"))},
                 {"installed", boolMember(&hooks, "installed").value_or(false)},
                 {"enabled", boolMember(&hooks, "enabled").value_or(false)},
                 {"signals", integerValuedMember(&hooks, "signals").value_or(0)},
                 {"scriptOutdated", boolMember(&hooks, "script_outdated").value_or(false)}});
}

void emitSessionHooksInstall(const KivControlHelper& helper) {
    const std::string token = speakerReviewToken(helper);
    const auto install = hooksRequest(helper, token, kInstallPath, true);
    if (!install) throw HelperError("Server stopped");
    if (install->status == 404) {
        throw HelperError("This server has no hooks route. Update the Kiv server to 6.48.0 or later.");
    }
    if (install->status == 401 || install->status == 403) throw HelperError("Unauthorized");
    const nlohmann::json* accepted = sessionChatAnswerObject(install);
    const ServerTextRedaction gate(helper);
    if (install->status != 200 || accepted == nullptr || boolMember(accepted, "ok") != true) {
        throw HelperError("Hooks install refused: " + gate.sentence(stringMember(accepted, "reason").value_or("install_failed")));
    }

    const auto status = hooksRequest(helper, token, kStatusPath, false);
    const nlohmann::json* statusBody = sessionChatAnswerObject(status);
    if (!status || status->status != 200 || statusBody == nullptr) {
        throw HelperError("Hooks were written but the server did not answer the status check");
    }
    const nlohmann::json& hooks = hooksObject(*statusBody);
    if (boolMember(&hooks, "installed") != true) {
        throw HelperError("Hooks were written but the server does not report them installed");
    }
    helper.emit(true, "Hooks installed",
                {{"changed", boolMember(accepted, "changed").value_or(true)},
                 {"backupPath", gate.sentence(stringMember(accepted, "backupPath").value_or(""))},
                 {"state", gate.sentence(stringMember(&hooks, "state").value_or("installed"))}});
}
