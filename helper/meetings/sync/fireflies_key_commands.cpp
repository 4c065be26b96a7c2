/*
 * Stores, checks and removes the Fireflies key through the server's merge routes. Storing takes
 * the key from stdin, puts it in the body of one POST and holds on to it until the reply is
 * printed, because the server's answer has to be masked against it. Checking and removing send no
 * key and let mergeSuccessBody sort the answer, going on only when it gives a body.
 */
#include "meetings/sync/fireflies_key_commands.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "frame/standard_input.h"
#include "meetings/sync/merge_route.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

using nlohmann::json;

constexpr const char* kFirefliesKeyMask = "[key hidden]";

// The key must not be empty: an empty one matches at every position and the loop would never end.
// firefliesKeyFromStdin lets nothing under eight characters through.
std::string maskedKeyText(std::string text, const std::string& key) {
    // The search goes on after the mask just written: a key that is part of the mask would
    // otherwise be found inside it again, for ever.
    const std::string_view mask = kFirefliesKeyMask;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + mask.size())) {
        text.replace(at, key.size(), mask);
    }
    return text;
}

// Every string of the value (member names included) with the key masked.
json maskedKeyValue(const json& value, const std::string& key) {
    if (value.is_string()) return maskedKeyText(value.get<std::string>(), key);
    if (value.is_array()) {
        json masked = json::array();
        for (const json& item : value) masked.push_back(maskedKeyValue(item, key));
        return masked;
    }
    if (value.is_object()) {
        json masked = json::object();
        // Two names that become the same once masked leave one member, with the value of the later
        // one.
        for (const auto& [name, item] : value.items()) masked[maskedKeyText(name, key)] = maskedKeyValue(item, key);
        return masked;
    }
    return value;
}

// A member of whatever type is passed on as it is; the empty object stands in only when none is
// found.
json firefliesMemberOrEmpty(const json& body, std::string_view key) {
    const json* member = anyMember(&body, key);
    return member != nullptr ? *member : json::object();
}

}  // namespace

std::optional<std::string> firefliesKeyFromStdin(std::string_view bytes) {
    // The limit counts the raw bytes before trimming, so a key of 4096 bytes followed by a newline
    // is refused.
    if (bytes.empty() || bytes.size() > firefliesKeyMaxBytes) return std::nullopt;
    std::string key = trimWhitespaceAndNewlines(unicode_text::validUTF8(bytes));
    // Counted after trimming and in visible characters, not bytes: seven letters with spaces
    // around them are still too short.
    if (unicode_text::graphemeCount(key) < 8) return std::nullopt;
    // Trimming has taken the newlines at both ends, so one found here means several lines were
    // given.
    if (key.find('\n') != std::string::npos) return std::nullopt;
    return key;
}

std::optional<std::string> firefliesKeyFromStandardInput(double timeoutSeconds) {
    const StandardInput input = readStandardInput(firefliesKeyMaxBytes, timeoutSeconds);
    // Lateness has its own error, while too much input gives nothing, just like an unfit key, and
    // the caller answers both with the same request to paste it.
    if (input.timedOut) throw HelperError("The Fireflies key did not arrive on standard input in time.");
    if (input.tooLong) return std::nullopt;
    return firefliesKeyFromStdin(input.bytes);
}

std::string firefliesCheckMessage(const std::string& state) {
    if (state == "ok") return "Fireflies accepted this key";
    if (state == "not_configured") return "No Fireflies key stored";
    if (state == "invalid_key") return "Fireflies refused this key";
    if (state == "rate_limited") return "Fireflies is rate limiting this key";
    if (state == "vendor_down") return "Fireflies is down";
    if (state == "unreachable") return "Fireflies could not be reached";
    // Also the sentence for an answer without a `state`, which arrives here as an empty string.
    return "Fireflies key checked";
}

void emitFirefliesKeySet(const KivControlHelper& helper, const CommandArguments&) {
    const auto key = firefliesKeyFromStandardInput();
    if (!key) throw HelperError("Paste your Fireflies API key. It arrives on stdin and is never shown again.");
    const MergeAnswer answer = mergeRoute(helper, "/api/fireflies-key/set", "POST", json{{"key", *key}});
    if (isRouteAbsent(answer)) {
        emitMergeRouteAbsent(helper, "store a Fireflies key");
        return;
    }
    // A 200 without a body is not taken as saved; it goes on to the refusal below.
    if (answer.status == 200 && answer.body) {
        const json details{{"routeState", "ready"},
                           {"status", firefliesMemberOrEmpty(*answer.body, "status")},
                           {"check", firefliesMemberOrEmpty(*answer.body, "check")}};
        helper.emit(true, "Key saved", maskedKeyValue(details, *key));
        return;
    }
    // The refusal is built here but not yet printed, so that both its message and its details can
    // be masked first.
    const auto [message, details] = mergeRefusedReply(helper, answer, MergeRefusalForm::full);
    helper.emit(true, maskedKeyText(message, *key), maskedKeyValue(details, *key));
}

void emitFirefliesKeyCheck(const KivControlHelper& helper, const CommandArguments&) {
    const MergeAnswer answer = mergeRoute(helper, "/api/fireflies-key/check", "POST", std::nullopt, 45);
    const std::optional<json> body =
        mergeSuccessBody(helper, answer, "check a Fireflies key", MergeRefusalForm::short_);
    if (!body) return;
    json details = *body;
    // Set after the copy, so it replaces a `routeState` the server may have sent.
    details["routeState"] = "ready";
    helper.emit(true, firefliesCheckMessage(stringMember(&*body, "state").value_or("")), details);
}

void emitFirefliesKeyDelete(const KivControlHelper& helper, const CommandArguments&) {
    const MergeAnswer answer = mergeRoute(helper, "/api/fireflies-key", "DELETE", std::nullopt, 15);
    const std::optional<json> body =
        mergeSuccessBody(helper, answer, "remove a Fireflies key", MergeRefusalForm::short_);
    if (!body) return;
    helper.emit(true, "Key removed", {{"routeState", "ready"}, {"status", firefliesMemberOrEmpty(*body, "status")}});
}
