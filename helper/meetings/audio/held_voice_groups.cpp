/*
 * Lists, discards and enrolls voice samples the server holds without a recognized speaker. Each
 * command checks its arguments first, then makes one authorized request and turns the answer into
 * a message and a payload for the application. Failures leave as HelperError, but a server without
 * the listing route gets a normal reply with an update hint. Discarding goes through
 * postHeldGroups, while listing and enrolling read their answers themselves, because they treat
 * status codes differently. No state is kept between commands.
 */
#include "meetings/audio/held_voice_groups.h"

#include <set>
#include <vector>

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "server_answers/authorized_server_call.h"
#include "text/unicode_text.h"

namespace {

using nlohmann::json;

// The server version that first grouped held voices and named them.
constexpr const char* kHeldGroupsNeeds = "6.46.0";

// An absent count and one that is not an integer both read as 0, so callers cannot tell them from
// a real zero.
std::int64_t heldInteger(const json* answer, std::string_view key) {
    return integerValuedMember(answer, key).value_or(0);
}

// The pointer refers into answer, which must outlive it; callers keep the response in a local
// variable for that reason.
const json* heldAnswerObject(const HTTPResponse& answer) {
    return answer.body && answer.body->is_object() ? &*answer.body : nullptr;
}

// "<count> <noun>", with "s" appended unless the count is 1.
std::string heldCounted(std::int64_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// A session id that names a folder of its own on the server: never a path, never a way up.
bool heldSessionIDIsPlain(const std::string& id) {
    // Two dots are refused anywhere in the id, not just as a whole path part, so "a..b" fails as
    // well.
    return !id.empty() && id.find('/') == std::string::npos && id.find('\\') == std::string::npos &&
           id.find("..") == std::string::npos;
}

}  // namespace

std::string heldGroupsUpdateMessage(const std::string& what) {
    return std::string("Update the Kiv server to ") + kHeldGroupsNeeds + " or newer to " + what + ".";
}

// Parts that are zero are left out. Counts of 2, 1 and 3 give "2 voices · 1 loose sample · 3 still
// being read".
std::string heldGroupsSummary(std::int64_t groups, std::int64_t loose, std::int64_t pending) {
    if (groups == 0 && loose == 0 && pending == 0) return "No unrecognized audio is being held.";
    std::vector<std::string> parts;
    if (groups > 0) parts.push_back(heldCounted(groups, "voice"));
    if (loose > 0) parts.push_back(heldCounted(loose, "loose sample"));
    if (pending > 0) parts.push_back(std::to_string(pending) + " still being read");
    std::string summary;
    for (const std::string& part : parts) summary += (summary.empty() ? "" : " \u00B7 ") + part;
    return summary;
}

// Naming counts as supported only when the version is exactly 1 and preview, apply and undo are
// all stated as true. A missing member compares unequal and gives false, and so does a later
// version number.
bool heldNamingSupported(const json& answer) {
    const json* capabilities = objectMember(&answer, "namingCapabilities");
    return integerValuedMember(capabilities, "version") == 1 && boolMember(capabilities, "preview") == true &&
           boolMember(capabilities, "apply") == true && boolMember(capabilities, "undo") == true;
}

json heldMembersPayload(const std::optional<std::string>& text) {
    // A missing option, unreadable JSON, an array holding anything but objects and an empty array
    // all end in the same error.
    const auto parsed = text ? parseBoundedJSON(*text) : std::nullopt;
    if (!parsed || !isObjectArray(&*parsed) || parsed->empty()) {
        throw HelperError("--members must be a non-empty JSON array of { sessionId, chunkIndex }");
    }
    json members = json::array();
    std::set<std::string> taken;
    for (const json& element : *parsed) {
        const auto sessionID = stringMember(&element, "sessionId");
        const auto chunkIndex = integerValuedMember(&element, "chunkIndex");
        // One bad element rejects the whole list. This happens before a request is sent, so a
        // discard is not carried out for just the valid part.
        if (!sessionID || !heldSessionIDIsPlain(*sessionID) || !chunkIndex || *chunkIndex < 0) {
            throw HelperError("each member needs a sessionId and a non-negative chunkIndex");
        }
        // Repeated pairs are dropped and the first keeps its place. The index adds only digits
        // after the last "#", so different pairs cannot share a key: session "a#1" with index 2
        // gives "a#1#2", which session "a" cannot produce.
        if (!taken.insert(*sessionID + "#" + std::to_string(*chunkIndex)).second) continue;
        members.push_back({{"sessionId", *sessionID}, {"chunkIndex", *chunkIndex}});
    }
    return members;
}

// Returns the body of a 200 answer by value and throws for everything else. The order of the
// checks decides the message: the 404 test comes before the body test, so a 404 without a JSON
// object gives the update hint and not "Server stopped".
json postHeldGroups(const KivControlHelper& helper, const std::string& path, const json& payload) {
    const HTTPResponse answer = authorizedMeetingRequest(helper, path, "POST", json_text::compact(payload), 120);
    const json* body = heldAnswerObject(answer);
    // A 404 that gives a reason is the server refusing these samples, not a server without the route.
    if (answer.status == 404 && anyMember(body, "reason") == nullptr) {
        throw HelperError(heldGroupsUpdateMessage("name held voices by group"));
    }
    if (body == nullptr) throw HelperError("Server stopped");
    if (answer.status == 200) return *body;
    // The server's own words are preferred, error before message; the sentence made from the
    // status is the last resort.
    if (auto error = stringMember(body, "error")) throw HelperError(*error);
    if (auto message = stringMember(body, "message")) throw HelperError(*message);
    throw HelperError(requestFailedSentence(answer.status));
}

void emitVoiceHeldGroups(const KivControlHelper& helper, const CommandArguments&) {
    const HTTPResponse answer = authorizedMeetingRequest(helper, "/api/voice/held-groups", "GET", std::nullopt, 30);
    // Tested before the body is looked at, since a missing route need not answer with JSON. The
    // reply still carries groups, loose and pending, so these can be read in either state.
    if (answer.status == 404) {
        helper.emit(true, heldGroupsUpdateMessage("group held voices"),
                    {{"state", "route_absent"}, {"groups", json::array()}, {"loose", json::array()}, {"pending", 0}});
        return;
    }
    const json* body = heldAnswerObject(answer);
    if (answer.status != 200 || body == nullptr) throw HelperError(requestFailedSentence(answer.status));
    json groups = objectArrayMember(body, "groups");
    json loose = objectArrayMember(body, "loose");
    const std::int64_t pending = heldInteger(body, "pending");
    // The sizes are read here because the lists are moved into the payload below and must not be
    // counted after that.
    const std::string summary =
        heldGroupsSummary(static_cast<std::int64_t>(groups.size()), static_cast<std::int64_t>(loose.size()), pending);
    // A server that does not mention speakerModel is reported as having one, while namingAvailable
    // stays false until every capability is stated.
    helper.emit(true, summary,
                {{"state", "ready"},
                 {"groups", std::move(groups)},
                 {"loose", std::move(loose)},
                 {"pending", pending},
                 {"sessions", heldInteger(body, "sessions")},
                 {"samples", heldInteger(body, "samples")},
                 {"embedded", heldInteger(body, "embedded")},
                 {"unusable", heldInteger(body, "unusable")},
                 {"speakerModel", boolMember(body, "speakerModel").value_or(true)},
                 {"namingAvailable", heldNamingSupported(*body)},
                 {"namingCapabilities", receivedMember(body, "namingCapabilities", json::object())}});
}

// The request always carries confirm as true and nothing is asked here, so any question to the
// user has to come before this command is run. The count shown is the server's removed, not the
// number of members sent, and the reply is a success even when it is 0.
void emitVoiceHeldDiscard(const KivControlHelper& helper, const CommandArguments& args) {
    const json members = heldMembersPayload(args.option("--members"));
    const json answer =
        postHeldGroups(helper, "/api/voice/held-groups/discard", {{"members", members}, {"confirm", true}});
    const std::int64_t removed = heldInteger(&answer, "removed");
    const std::string message =
        stringMember(&answer, "message").value_or("Discarded " + std::to_string(removed) + " held sample(s)");
    helper.emit(true, message, {{"removed", removed}, {"missing", objectArrayMember(&answer, "missing")}});
}

void emitVoiceEnrollExt(const KivControlHelper& helper, const CommandArguments& args) {
    // Taken as typed: a name is the person's, and the server decides how to store it.
    const auto name = args.textOption("--name");
    // The length is counted in graphemes, not bytes, so a single accented letter is still too
    // short even though it takes several bytes in UTF-8.
    if (!name || unicode_text::graphemeCount(*name) < 2) throw HelperError("--name is required (min 2 characters)");
    const auto session = args.option("--session");
    if (!session || session->empty()) {
        throw HelperError("--session is required; enrolling every held session as one person is not offered");
    }
    const HTTPResponse answer = authorizedMeetingRequest(
        helper, "/api/voice/enroll-ext", "POST", json_text::compact({{"name", *name}, {"sessionId", *session}}), 120);
    const json* body = heldAnswerObject(answer);
    if (body == nullptr) throw HelperError("Server stopped");
    // Here message is preferred to error, the reverse of postHeldGroups, and a 404 gets no update
    // hint.
    if (answer.status != 200) {
        if (auto message = stringMember(body, "message")) throw HelperError(*message);
        if (auto error = stringMember(body, "error")) throw HelperError(*error);
        throw HelperError(requestFailedSentence(answer.status));
    }
    const std::int64_t enrolled = heldInteger(body, "enrolled");
    // With 3 enrolled the text is built here; with 0 the server's message is used if it gave one,
    // as it may say why nothing was usable.
    const std::string message = enrolled > 0
                                    ? "Enrolled " + *name + " from " + std::to_string(enrolled) + " sample(s)"
                                    : stringMember(body, "message").value_or("No usable audio in that session");
    // Nothing enrolled is an answer the application shows, not a failure of the run.
    helper.emit(enrolled > 0, message,
                {{"enrolled", enrolled},
                 {"name", *name},
                 {"sessionId", *session},
                 {"totalChunks", heldInteger(body, "totalChunks")}});
}
