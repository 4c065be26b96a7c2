// The message feed's trust boundary: members are copied only by name and rule, and a malformed
// attachment is dropped rather than repaired, so the application never renders an unknown kind.

#include "context/recent_messages.h"

#include <algorithm>
#include <set>
#include <string>

#include "frame/helper_error.h"
#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "context/media_id.h"
#include "server_answers/authorized_server_call.h"
#include "sessions/commands/list/session_list_commands.h"
#include "pairing/server_text_redaction.h"
#include "text/decimal_integer.h"
#include "text/fixed_words.h"
#include "text/timestamps.h"
#include "text/unicode_text.h"

using nlohmann::json;

namespace {

constexpr std::int64_t kRecentMessagesDefaultLimit = 30;
constexpr std::int64_t kRecentMessagesMaximumLimit = 100;
// Counts attachments that survive the checks, not those received.
constexpr std::size_t kRecentAttachmentsKept = 5;
constexpr std::int64_t kMediaSideMaximum = 65535;
constexpr std::size_t kAttachmentLabelCharacters = 120;
constexpr std::size_t kModelPreferenceCharacters = 64;
constexpr std::size_t kOriginIDCharacters = 64;
constexpr std::size_t kMessageEraCharacters = 80;
constexpr int kRecentMessagesTimeout = 20;

// A kind or mime outside these two lists drops the whole attachment, whereas an unknown category
// or origin below only leaves out that member.
constexpr FixedWords acceptedMediaKinds{"user_photo", "traffic_frame", "generated_visual", "user_video",
                                        "user_document"};
constexpr FixedWords acceptedMediaMimes{"image/jpeg",      "image/png",       "video/mp4",
                                        "video/quicktime", "application/pdf", "application/json",
                                        "text/plain",      "text/markdown",   "text/csv"};
constexpr FixedWords recentOriginKinds{"routine", "task"};
constexpr FixedWords attachmentCategories{"image", "document", "video"};

bool asciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool lowerLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Returns nothing both for a missing member and for a value off the list. The caller decides
// whether that rejects the object or just omits the member.
template <std::size_t Count>
std::optional<std::string> memberInSet(const json& object, const char* key, const FixedWords<Count>& allowed) {
    auto value = stringMember(&object, key);
    if (!value || !allowed.contains(*value)) return std::nullopt;
    return value;
}

std::optional<std::int64_t> mediaSide(const json& object, const char* key) {
    auto side = integerValuedMember(&object, key);
    if (!side || *side < 1 || *side > kMediaSideMaximum) return std::nullopt;
    return side;
}

// Used for optional sizes and durations, where zero or a negative number is left out instead of
// being passed on.
std::optional<std::int64_t> positiveInteger(const json& object, const char* key) {
    auto value = integerValuedMember(&object, key);
    if (!value || *value <= 0) return std::nullopt;
    return value;
}

std::string stringOrEmpty(const json& object, const char* key) { return stringMember(&object, key).value_or(""); }

}  // namespace

bool validToken(std::string_view text, std::size_t max) {
    // A max of 0 is treated as 1, so a single character can still pass.
    if (text.empty() || text.size() > std::max<std::size_t>(max, 1)) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return asciiLetterOrDigit(c) || c == '.' || c == '_' || c == ':' || c == '-'; });
}

bool validOriginID(std::string_view text) {
    // The empty test must come first, since front() needs at least one character. "a-1" passes,
    // while "-a1" fails on its first character.
    if (text.empty() || text.size() > kOriginIDCharacters || !lowerLetterOrDigit(text.front())) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return lowerLetterOrDigit(c) || c == '-'; });
}

bool validMediaTimestamp(std::string_view text) { return timestamps::parseISO8601(text).has_value(); }

// The required members are tested one by one and the first failure rejects the attachment.
// Optional members are looked at only after that and can no longer reject it.
std::optional<json> normalizeAttachment(const json& value) {
    if (!value.is_object()) return std::nullopt;
    auto id = stringMember(&value, "id");
    if (!id || !validMediaID(*id)) return std::nullopt;
    auto kind = memberInSet(value, "kind", acceptedMediaKinds);
    if (!kind) return std::nullopt;
    auto mime = memberInSet(value, "mime", acceptedMediaMimes);
    if (!mime) return std::nullopt;
    auto width = mediaSide(value, "width");
    if (!width) return std::nullopt;
    auto height = mediaSide(value, "height");
    if (!height) return std::nullopt;
    auto createdAt = stringMember(&value, "createdAt");
    if (!createdAt || !validMediaTimestamp(*createdAt)) return std::nullopt;
    // Built afresh from the checked values, so a member that is not named here cannot slip
    // through.
    json attachment{{"id", *id},         {"kind", *kind},     {"mime", *mime},
                    {"width", *width},   {"height", *height}, {"createdAt", *createdAt}};
    // A long label is shortened instead of costing the attachment, and an empty one is omitted.
    if (auto label = stringMember(&value, "label"); label && !label->empty()) {
        attachment["label"] = unicode_text::graphemePrefix(*label, kAttachmentLabelCharacters);
    }
    if (auto category = memberInSet(value, "category", attachmentCategories)) attachment["category"] = *category;
    if (auto bytes = positiveInteger(value, "bytes")) attachment["bytes"] = *bytes;
    if (auto duration = positiveInteger(value, "durationMs")) attachment["durationMs"] = *duration;
    return attachment;
}

json normalizeAttachments(const json* value) {
    json kept = json::array();
    if (value == nullptr || !value->is_array()) return kept;
    std::set<std::string> seen;
    for (const auto& element : *value) {
        // The limit is tested against what was kept, so rejected elements take up no place. Of
        // seven elements with two malformed and no repeated id, all five good ones are returned.
        if (kept.size() == kRecentAttachmentsKept) break;
        auto attachment = normalizeAttachment(element);
        // The id is recorded only once the attachment has passed, so a malformed element does not
        // block a later valid one with the same id.
        if (!attachment || !seen.insert(attachment->at("id").get<std::string>()).second) continue;
        kept.push_back(std::move(*attachment));
    }
    return kept;
}

json normalizeRecentMessage(const json& message) {
    // The message number is taken from "no", else from "globalMsgNum", else it is null.
    const json* number = anyMember(&message, "no");
    if (number == nullptr) number = anyMember(&message, "globalMsgNum");
    json normalized{{"no", number ? *number : json(nullptr)},
                    {"timestamp", receivedMember(&message, "timestamp")},
                    {"query", stringOrEmpty(message, "query")},
                    {"text", stringOrEmpty(message, "text")},
                    {"sessionId", stringOrEmpty(message, "sessionId")},
                    {"source", stringOrEmpty(message, "source")}};
    // The key is present only when at least one attachment survived, so readers never meet an
    // empty list.
    if (json attachments = normalizeAttachments(anyMember(&message, "attachments")); !attachments.empty()) {
        normalized["attachments"] = std::move(attachments);
    }
    if (auto model = stringMember(&message, "modelPreference"); model && validToken(*model, kModelPreferenceCharacters)) {
        normalized["modelPreference"] = *model;
    }
    // originId is considered only under an accepted origin, so it never appears without one. A bad
    // originId leaves the origin in place.
    if (auto origin = memberInSet(message, "origin", recentOriginKinds)) {
        normalized["origin"] = *origin;
        if (auto originID = stringMember(&message, "originId"); originID && validOriginID(*originID)) {
            normalized["originId"] = *originID;
        }
    }
    // An era that is too long is dropped, not cut, because a shortened one would name a different
    // era.
    if (auto era = stringMember(&message, "messageEra");
        era && !era->empty() && unicode_text::fitsCharacters(*era, kMessageEraCharacters)) {
        normalized["messageEra"] = *era;
    }
    return normalized;
}

json sliceRecentMessages(const std::vector<json>& messages, std::int64_t limit) {
    // Clamping before the cast keeps a negative limit from turning into a huge unsigned number: -5
    // and 0 give 1, and 500 gives 100.
    const auto kept = static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 1, kRecentMessagesMaximumLimit));
    json sliced = json::array();
    // Walks from the end because the newest message is last. With A, B, C and a limit of 2 the
    // result is C, B.
    for (auto message = messages.rbegin(); message != messages.rend() && sliced.size() < kept; ++message) {
        sliced.push_back(normalizeRecentMessage(*message));
    }
    return sliced;
}

void emitRecentMessages(const KivControlHelper& helper, const CommandArguments& args) {
    std::int64_t limit = kRecentMessagesDefaultLimit;
    // Text that is no integer leaves the default of 30 in place. Out-of-range numbers pass here
    // and are clamped by sliceRecentMessages.
    if (auto text = args.option("--limit")) limit = signedDecimalInteger(*text).value_or(limit);
    HTTPRequestOptions options;
    options.token = speakerReviewToken(helper);
    options.timeout = kRecentMessagesTimeout;
    const auto answer = localServerRequest(helper, "/api/sessions/today/all-messages", options);
    // The failures are told apart in order: no answer, refused access, any other status, then an
    // unreadable body. Each has its own message, and the body is used only after all four tests.
    if (!answer) throw HelperError("Server stopped");
    if (answer->status == 401 || answer->status == 403) throw HelperError("Unauthorized");
    // A server that answered is running: the user learns what it answered.
    if (answer->status != 200) throw HelperError(httpStatusSentence("The server could not list today's messages", *answer));
    if (!answer->body || !answer->body->is_object()) throw HelperError(unreadableAnswerSentence(*answer));
    // Masked as the answer arrives, before the normalising cuts an attachment's label.
    json body = *answer->body;
    ServerTextRedaction(helper).apply(body);
    const json rows = objectArrayMember(&body, "messages");
    const json messages = sliceRecentMessages(std::vector<json>(rows.begin(), rows.end()), limit);
    // Normalising never removes a message, so this is true only when the server's list gave no
    // rows. The count below is the number shown after the limit, not the day's total.
    const bool empty = messages.empty();
    helper.emit(true, empty ? "Empty today" : "Recent glasses messages ready",
                {{"state", empty ? "empty" : "ready"},
                 {"messages", messages},
                 {"count", messages.size()},
                 {"date", receivedMember(&body, "date")}});
}
