/*
 * Carries three morning brief requests to the server and turns each answer into a reply. The
 * answers all pass through morningBriefObjectBody, which checks the status and redacts the body
 * before a message is made from it. A change is read from standard input and checked in full
 * before any request goes out.
 */
#include "tasks/morning_brief_commands.h"

#include <nlohmann/json.hpp>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "pairing/server_text_redaction.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "frame/standard_input.h"
#include "tasks/task_requests.h"

namespace {

using nlohmann::json;

constexpr std::size_t kMorningBriefChangeByteLimit = 64000;
constexpr double kMorningBriefChangeSeconds = 30;
constexpr int kMorningBriefRunTimeout = 30;

// The answer's object, through the server text gate, as the reply shows it.
json morningBriefObjectBody(const KivControlHelper& helper, const HTTPResponse& answer, int successStatus,
                            const std::string& failure) {
    // The expected status differs by command: 200 for reading and changing the settings, 202 for
    // starting a brief, so a 200 to a start counts as a failure.
    if (answer.status != successStatus || !answer.body) {
        throw HelperError(morningBriefErrorMessage(answer, httpStatusSentence(failure, answer)));
    }
    json body = *answer.body;
    ServerTextRedaction(helper).apply(body);
    return body;
}

std::string morningBriefSetMessage(const json& body) {
    const json* config = objectMember(&body, "config");
    // Only an explicit false means off. With "enabled" missing the brief counts as set, and
    // without a "time" text the message names 07:00.
    if (boolMember(config, "enabled") == false) return "Morning brief off";
    return "Morning brief set for " + stringMember(config, "time").value_or("07:00");
}

std::string morningBriefRunMessage(const json& body) {
    const json* number = anyMember(objectMember(&body, "run"), "globalMsgNum");
    // Only a JSON integer is shown: 42 gives "#42", while the text "42" or a missing run falls
    // through to the sentence without a number.
    if (number != nullptr && number->is_number_integer()) {
        return "Brief running as #" + number->dump() + ". It lands in the inbox when it finishes.";
    }
    return "Brief running. It lands in the inbox when it finishes.";
}

}  // namespace

// The result refers to the argument itself, so the caller must keep that string alive. Exactly
// 64000 bytes pass, 64001 do not.
const std::string& checkedMorningBriefChange(const std::string& input) {
    if (input.size() > kMorningBriefChangeByteLimit) throw HelperError("That morning brief change is too large.");
    const auto change = parseBoundedJSON(input);
    if (!change || !change->is_object()) throw HelperError("The morning brief change was not a JSON object.");
    return input;
}

void emitMorningBrief(const KivControlHelper& helper) {
    const HTTPResponse answer = morningBriefRequest(helper, ServerRequest("/api/morning-brief"));
    helper.emit(true, "Morning brief settings",
                morningBriefObjectBody(helper, answer, 200, "The server could not read the morning brief settings"));
}

void setMorningBrief(const KivControlHelper& helper) {
    const StandardInput input = readStandardInput(kMorningBriefChangeByteLimit, kMorningBriefChangeSeconds);
    if (input.tooLong) throw HelperError("That morning brief change is too large.");
    if (input.timedOut) throw HelperError("The morning brief change did not arrive on standard input in time.");
    const std::string& change = checkedMorningBriefChange(input.bytes);
    // The text is sent as it arrived, not rebuilt from the parsed JSON, which served only as a
    // check.
    const HTTPResponse answer =
        morningBriefRequest(helper, ServerRequest("/api/morning-brief", "PUT", change));
    const json body = morningBriefObjectBody(helper, answer, 200, "The server rejected the morning brief change");
    helper.emit(true, morningBriefSetMessage(body), body);
}

void runMorningBrief(const KivControlHelper& helper) {
    const HTTPResponse answer =
        morningBriefRequest(helper, ServerRequest("/api/morning-brief/run", "POST", std::nullopt, kMorningBriefRunTimeout));
    const json body = morningBriefObjectBody(helper, answer, 202, "The brief could not be started");
    helper.emit(true, morningBriefRunMessage(body), body);
}
