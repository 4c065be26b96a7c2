/*
 * Sends one knowledge set-up call and turns its answer into either a JSON object to show or a
 * HelperError carrying a sentence for the user. setupRequest handles the refusals it knows by
 * status first, then checks the caller's accepted set, and passes the object through
 * ServerTextRedaction before returning it. The other functions keep no state: they validate the
 * two merge options, serialise request bodies and format short texts.
 */
#include "context/setup_request.h"

#include <cstdio>

#include "context/context_bridge.h"
#include "context/context_ids.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "pairing/server_text_redaction.h"
#include "server_answers/authorized_server_call.h"
#include "frame/whitespace_trim.h"

using nlohmann::json;

namespace {

// Returning nothing for an empty message lets the value_or fallbacks in setupRequest supply their
// own wording.
std::optional<std::string> setupServerSentence(const json* reply) {
    auto message = stringMember(reply, "message");
    if (message && message->empty()) return std::nullopt;
    return message;
}

// A missing option and an invalid id both come back as nothing, so mergeNames needs one check for
// either. Trimming comes first, so surrounding whitespace does not fail validation.
std::optional<std::string> mergeName(const std::string& flag, const CommandArguments& args) {
    auto value = args.option(flag);
    if (!value) return std::nullopt;
    std::string trimmed = trimWhitespaceAndNewlines(std::move(*value));
    if (!validEntityID(trimmed)) return std::nullopt;
    return trimmed;
}

}  // namespace

json setupRequest(const KivControlHelper& helper, const std::string& route, const std::string& method,
                  const std::optional<std::string>& body, int timeout, const std::set<int>& accepted,
                  const std::string& needs) {
    const HTTPResponse answer = authorizedMeetingRequest(helper, route, method, body, timeout);
    // Null when the body is absent or is not an object; otherwise it points into `answer`, which
    // must outlive it.
    const json* object = answer.body && answer.body->is_object() ? &*answer.body : nullptr;
    const auto errorClass = bridgeErrorClass(object);
    const auto sentence = setupServerSentence(object);
    // These statuses throw before `accepted` is consulted, so listing one of them there has no
    // effect.
    switch (answer.status) {
    case 404:
        if (!errorClass) throw HelperError(routeMissingMessage(needs, route));
        throw HelperError(sentence.value_or("Not found (" + *errorClass + ")."));
    case 400:
        throw HelperError(
            sentence.value_or("The server did not accept this (" + errorClass.value_or("invalid") + ")."));
    case 409:
        // An absent error class compares unequal here and falls through to the general refusal.
        if (errorClass == "not_owner") throw HelperError(setupOwnerMessage);
        throw HelperError(sentence.value_or("The server refused this (" + errorClass.value_or("refused") + ")."));
    case 503:
        throw HelperError(contextUnavailableMessage(errorClass, learningNotConfiguredMessage));
    default:
        break;
    }
    if (accepted.contains(answer.status)) {
        // Copied because `answer` is const and the redaction edits its argument in place.
        json shown = object ? *object : json::object();
        ServerTextRedaction(helper).apply(shown);
        return shown;
    }
    throw HelperError("The server did not accept this (HTTP " + std::to_string(answer.status) + ").");
}

std::string setupJSON(const json& object) { return json_text::compact(object); }

std::pair<std::string, std::string> mergeNames(const CommandArguments& args) {
    auto source = mergeName("--source", args);
    auto target = mergeName("--target", args);
    if (!source || !target) throw HelperError("--source and --target must be entity ids of at most 200 characters");
    return {std::move(*source), std::move(*target)};
}

std::string ingestPendingText(std::int64_t pending) { return std::to_string(pending); }

std::string askElapsedText(double elapsedSeconds) {
    char text[400];  // "%.0f" of the largest double is 309 digits
    std::snprintf(text, sizeof text, "%.0f s", elapsedSeconds);
    return text;
}

std::string progressTotalText(std::int64_t total) { return " of " + std::to_string(total); }

std::string embeddingRecommendationText(const std::string& label) { return "Recommended: " + label; }

std::string mergeEstimateText(std::int64_t estimatedSeconds) {
    // Whole minutes, rounded down: 119 seconds gives "about 1 minute", 150 gives "about 2
    // minutes". The plural starts at 120, where the quotient reaches 2.
    return ", about " + std::to_string(estimatedSeconds / 60) + " minute" + (estimatedSeconds >= 120 ? "s" : "");
}

std::string mergeStatusText(const std::string& state) { return "Merge " + state; }

json expectedOwnerValue(const std::string& expected) { return expected.empty() ? json(nullptr) : json(expected); }
