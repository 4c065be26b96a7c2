/*
 * Reads and writes the server's domain list over one route, GET for the reply and PUT for a
 * change. Both commands throw a HelperError on anything but a 200 with a JSON body, so the code
 * after that check may dereference the body.
 */
#include "tasks/domain_commands.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "http/json_body.h"
#include "tasks/task_requests.h"

namespace {

using nlohmann::json;

// One element that is not an object empties the whole list: [{"name": "a"}, 3] gives [], which
// emitDomains then reports as "No domains" with count 0.
json domainObjects(const json& body) {
    const json* domains = anyMember(&body, "domains");
    if (domains == nullptr || !domains->is_array()) return json::array();
    if (!std::all_of(domains->begin(), domains->end(), [](const json& domain) { return domain.is_object(); })) {
        return json::array();
    }
    return *domains;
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

void emitSetDomains(const KivControlHelper& helper, const CommandArguments& args) {
    // The names sent replace nothing locally; the reply is built from the server's answer, with an
    // empty array as the fallback for either member.
    const HTTPResponse answer =
        taskRequest(helper, ServerRequest("/api/domains", "PUT", jsonBody({{"domains", args.textOptionValues("--name")}})));
    if (answer.status != 200 || !answer.body) {
        throw HelperError(taskErrorMessage(answer, httpStatusSentence("The server could not save domains", answer)));
    }
    helper.emit(true, "Domains saved",
                {{"domains", receivedMember(&*answer.body, "domains", json::array())},
                 {"configured", receivedMember(&*answer.body, "configured", json::array())}});
}
