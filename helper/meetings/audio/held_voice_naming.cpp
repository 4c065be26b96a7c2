/*
 * Sends naming requests for held voice samples to the local server and prints the receipts that
 * come back. The enroll and batch commands check their options first, build a JSON body and hand
 * it to heldNamingRequest, which runs the capability gate, posts the body and sorts the answer
 * into a printed receipt or a thrown sentence. The listing command runs the same gate but reads
 * its answer itself. No state is kept here between calls: an apply is tied to its preview by the
 * hash the user passes back.
 */
#include "meetings/audio/held_voice_naming.h"

#include <algorithm>
#include <array>

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "meetings/audio/held_voice_groups.h"
#include "server_answers/authorized_server_call.h"
#include "sessions/commands/list/session_list_commands.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

using nlohmann::json;

// The statuses whose answer is a receipt: the naming itself, or the server's reasoned refusal.
constexpr std::array<int, 6> kHeldReceiptStatuses{200, 400, 404, 409, 422, 503};

std::string heldNamingUpdateMessage() { return heldGroupsUpdateMessage("preview, apply and undo meeting labels"); }

// The code point of one well-formed UTF-8 sequence.
char32_t heldCodePoint(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead;
    // The shift leaves just the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F for
    // three, 0x07 for four. Each later byte adds six bits, so the full-width zero EF BC 90 goes
    // 0xF, 0x3FC, 0xFF10.
    char32_t point = lead & (0x7F >> sequence.size());
    for (std::size_t at = 1; at < sequence.size(); ++at) point = (point << 6) | (sequence[at] & 0x3F);
    return point;
}

bool isHeldHexDigit(char32_t point) {
    const auto within = [point](char32_t first, char32_t last) { return point >= first && point <= last; };
    return within(U'0', U'9') || within(U'A', U'F') || within(U'a', U'f') ||
           within(U'\uFF10', U'\uFF19') || within(U'\uFF21', U'\uFF26') || within(U'\uFF41', U'\uFF46');
}

}  // namespace

// Counts code points, not bytes: 64 full-width digits pass although they take 192 bytes. The UTF-8
// check has to come first, because the sequence lengths and heldCodePoint rely on well-formed
// input. An empty hash ends with a count of 0 and fails.
bool validHeldPreviewHash(const std::string& hash) {
    if (!unicode_text::isValidUTF8(hash)) return false;
    std::size_t digits = 0;
    for (std::size_t at = 0; at < hash.size(); ++digits) {
        const std::size_t length = unicode_text::utf8SequenceLength(static_cast<unsigned char>(hash[at]));
        if (!isHeldHexDigit(heldCodePoint(std::string_view(hash).substr(at, length)))) return false;
        at += length;
    }
    return digits == 64;
}

// The limit of 128 applies to graphemes, so the id may be longer than that in bytes.
bool validHeldBatchID(const std::string& id) {
    if (!unicode_text::isValidUTF8(id)) return false;
    const std::vector<std::string> characters = unicode_text::graphemes(id);
    if (characters.empty() || characters.size() > 128) return false;
    return std::all_of(characters.begin(), characters.end(), [](const std::string& character) {
        return character == "-" || character == "_" || unicode_text::isLetter(character) ||
               unicode_text::isNumber(character);
    });
}

void requireHeldNaming(const KivControlHelper& helper) {
    const HTTPResponse answer = authorizedMeetingRequest(helper, "/api/voice/held-groups", "GET", std::nullopt, 30);
    // Another status, a missing body and a body that is not an object all count as no support and
    // end in the update sentence.
    const bool supported = answer.status == 200 && answer.body && answer.body->is_object() &&
                           heldNamingSupported(*answer.body);
    if (!supported) throw HelperError(heldNamingUpdateMessage());
}

json heldNamingPayload(const std::string& name, const json& members, const std::optional<std::string>& hash,
                       bool apply, bool confirmed, bool ownerAck, bool listened) {
    json payload{{"name", name}, {"members", members}};
    if (!apply) return payload;
    // The presence test must stay ahead of the dereference. emitVoiceHeldEnroll builds the payload
    // before it contacts the server, so a failure here sends nothing, not even the capability
    // request.
    if (!confirmed || !hash || !validHeldPreviewHash(*hash)) {
        throw HelperError("Apply requires --confirm and a valid --preview-hash. Preview this naming again.");
    }
    payload["previewHash"] = *hash;
    payload["confirm"] = true;
    if (ownerAck) payload["ownerAck"] = true;
    if (listened) payload["listened"] = true;
    return payload;
}

// Needs an object body, since setting a key on an array or a string throws; heldNamingRequest
// turns other bodies away first. A 409 that carries its own kind still gets the state "refused".
json heldNamingDetails(int status, const json& body) {
    json details = body;
    details["httpStatus"] = status;
    details["state"] = status == 200 ? stringMember(&body, "kind").value_or("unknown") : "refused";
    return details;
}

void heldNamingRequest(const KivControlHelper& helper, const std::string& path, const json& payload) {
    // The gate comes before the POST, so a server lacking part of the protocol is not asked to
    // change anything.
    requireHeldNaming(helper);
    HTTPRequestOptions options;
    options.token = speakerReviewToken(helper);
    options.method = "POST";
    options.body = json_text::compact(payload);
    options.timeout = 120;
    const auto answer = localServerRequest(helper, path, options);
    // The server may have applied part of the naming before the answer was lost.
    if (!answer) throw HelperError("Server stopped. Refresh to review any interrupted naming before retrying.");
    // Settled before the body is looked at, so a 401 that carries its own error text still reads
    // "Unauthorized".
    if (answer->status == 401 || answer->status == 403) throw HelperError("Unauthorized");
    const json* body = answer->body && answer->body->is_object() ? &*answer->body : nullptr;
    // A 404 that gives a reason is the server refusing this naming, not a server without the route.
    if (answer->status == 404 && anyMember(body, "reason") == nullptr) throw HelperError(heldNamingUpdateMessage());
    if (body == nullptr) throw HelperError("Server returned no naming receipt");
    const int status = answer->status;
    // Statuses outside the receipt list are failures and throw: a 500 without an error text gives
    // "Naming failed (500)", while a 409 goes on and is printed as a refusal.
    if (std::find(kHeldReceiptStatuses.begin(), kHeldReceiptStatuses.end(), status) == kHeldReceiptStatuses.end()) {
        throw HelperError(stringMember(body, "error").value_or("Naming failed (" + std::to_string(status) + ")"));
    }
    // The server's message wins over its error, and this default stays when it sent neither, as in
    // "Naming refused (409)".
    std::string message = status == 200 ? "Naming receipt ready" : "Naming refused (" + std::to_string(status) + ")";
    if (auto text = stringMember(body, "message")) {
        message = *text;
    } else if (auto error = stringMember(body, "error")) {
        message = *error;
    }
    // Refusals are emitted with true as well, so a reader has to tell them from a completed naming
    // by state or httpStatus in the details.
    helper.emit(true, message, heldNamingDetails(status, *body));
}

void emitVoiceHeldEnroll(const KivControlHelper& helper, const CommandArguments& args) {
    const auto given = args.textOption("--name");
    // Trimming comes before the length check, so " A " counts as one character and is refused. The
    // trimmed name is also the one sent.
    const std::string name = trimWhitespaceAndNewlines(given.value_or(""));
    if (unicode_text::graphemeCount(name) < 2) throw HelperError("--name is required (min 2 characters)");
    const json members = heldMembersPayload(args.option("--members"));
    // Only the apply command can apply: a preview ignores a hash and confirmation passed to it.
    const bool apply = args.command() == "voice-held-apply";
    const json payload = heldNamingPayload(name, members, args.option("--preview-hash"), apply, args.flag("--confirm"),
                                           args.flag("--owner-ack"), args.flag("--listened"));
    heldNamingRequest(helper, "/api/voice/held-groups/enroll", payload);
}

// Undo and resume differ in the route alone; both demand the confirmation and post the same body.
void emitVoiceHeldBatch(const KivControlHelper& helper, const CommandArguments& args, bool undo) {
    const auto batchID = args.option("--batch-id");
    if (!batchID || !validHeldBatchID(*batchID) || !args.flag("--confirm")) {
        throw HelperError("--batch-id and --confirm are required");
    }
    heldNamingRequest(helper, undo ? "/api/voice/held-groups/undo" : "/api/voice/held-groups/resume",
                      {{"batchId", *batchID}, {"confirm", true}});
}

void emitVoiceHeldBatches(const KivControlHelper& helper, const CommandArguments&) {
    requireHeldNaming(helper);
    HTTPRequestOptions options;
    options.token = speakerReviewToken(helper);
    options.timeout = 30;
    const auto answer = localServerRequest(helper, "/api/voice/held-groups/batches", options);
    // Past the gate, a lost answer, a refused token and a malformed body all give this one
    // sentence.
    if (!answer || answer->status != 200 || !answer->body || !answer->body->is_object()) {
        throw HelperError("Interrupted naming history could not be read. Refresh to retry.");
    }
    helper.emit(true, "Naming history ready", *answer->body);
}
