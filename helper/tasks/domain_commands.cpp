#include "tasks/domain_commands.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "frame/helper_error.h"
#include "frame/json_members.h"
#include "frame/kiv_control_helper.h"
#include "runtime/json_body.h"
#include "tasks/task_requests.h"

namespace {

using nlohmann::json;

json domainObjects(const json& body) {
    const json* domains = anyMember(&body, "domains");
    if (domains == nullptr || !domains->is_array()) return json::array();
    if (!std::all_of(domains->begin(), domains->end(), [](const json& domain) { return domain.is_object(); })) {
        return json::array();
    }
    return *domains;
}

std::vector<std::string> domainNames(const Arguments& args) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at < args.size(); ++at) {
        if (args[at] != "--name" || at + 1 >= args.size() || args[at + 1].rfind("--", 0) == 0) continue;
        names.push_back(args[++at]);
    }
    return names;
}

}  // namespace

void emitDomains(const KivControlHelper& helper) {
    const HTTPResponse answer = taskRequest(helper, ServerRequest("/api/domains"));
    if (answer.status != 200 || !answer.body) {
        throw HelperError(taskErrorMessage(answer, httpStatusSentence("The server could not list domains", answer)));
    }
    const json domains = domainObjects(*answer.body);
    helper.emit(true, domains.empty() ? "No domains" : "Domains ready",
                {{"domains", domains}, {"count", domains.size()}, {"gate", receivedMember(&*answer.body, "gate")}});
}

void emitSetDomains(const KivControlHelper& helper, const Arguments& args) {
    const HTTPResponse answer =
        taskRequest(helper, ServerRequest("/api/domains", "PUT", jsonBody({{"domains", domainNames(args)}})));
    if (answer.status != 200 || !answer.body) {
        throw HelperError(taskErrorMessage(answer, httpStatusSentence("The server could not save domains", answer)));
    }
    helper.emit(true, "Domains saved",
                {{"domains", receivedMember(&*answer.body, "domains", json::array())},
                 {"configured", receivedMember(&*answer.body, "configured", json::array())}});
}
