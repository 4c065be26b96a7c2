/*
 * Lists voice profiles, their directory and the held unrecognized audio, and merges one profile
 * into another. Each command makes its request, judges status and body, and builds its own reply
 * from selected members, with 0 or empty text where a count or text is missing. A 404 on the
 * directory or the held audio is an ok reply with state "route_absent", so callers must read
 * `state` and not just the ok flag. Answers that fit no expected case throw HelperError.
 */
#include "meetings/audio/voice_profile_commands.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "pairing/server_text_redaction.h"
#include "server_answers/authorized_server_call.h"

namespace {

using nlohmann::json;

// A reply of 0 can mean that the server said 0 or that it gave no usable integer; callers cannot
// tell the two apart.
std::int64_t voiceInteger(const json& answer, std::string_view key) {
    return integerValuedMember(&answer, key).value_or(0);
}

std::string voiceText(const json& answer, std::string_view key) { return stringMember(&answer, key).value_or(""); }

json voiceProfilesAnswer(const KivControlHelper& helper) { return speakerReviewBody(helper, "/api/voice/profiles"); }

// The pointer refers into `answer`, so the response must outlive it. A missing body and a body
// that is an array or plain value both give null.
const json* voiceAnswerObject(const HTTPResponse& answer) {
    return answer.body && answer.body->is_object() ? &*answer.body : nullptr;
}

}  // namespace

void emitVoiceProfiles(const KivControlHelper& helper, const CommandArguments&) {
    const json answer = voiceProfilesAnswer(helper);
    // `count` is the server's own figure, not the length of `profiles`, so the two need not agree.
    helper.emit(true, "Voice profiles ready",
                {{"owner", voiceText(answer, "owner")},
                 {"count", voiceInteger(answer, "count")},
                 {"profiles", objectArrayMember(&answer, "profiles")}});
}

void emitVoiceDirectory(const KivControlHelper& helper, const CommandArguments& args) {
    std::string path = "/api/voice/directory?limit=100";
    // Appending with "&" works only because the path already carries a query.
    if (args.flag("--refresh")) path += "&refresh=1";
    const HTTPResponse answer = authorizedMeetingRequest(helper, path, "GET", std::nullopt, 45);
    if (answer.status == 404) {
        // A server from before the directory: its profiles, without their history.
        const json profiles = voiceProfilesAnswer(helper);
        // The profile list calls its total `count`, while the directory calls it `profileCount`;
        // both leave here as `profileCount`, so the caller reads one key in either state.
        helper.emit(true, "Voice history needs a server update",
                    {{"state", "route_absent"},
                     {"owner", voiceText(profiles, "owner")},
                     {"profileCount", voiceInteger(profiles, "count")},
                     {"totalEmbeddings", voiceInteger(profiles, "totalEmbeddings")},
                     {"profiles", objectArrayMember(&profiles, "profiles")}});
        return;
    }
    const json* body = voiceAnswerObject(answer);
    // Status is judged before the body, so a refusal without a JSON object still gets a sentence
    // about its status; "Server stopped" is left for a 200 without one.
    if (answer.status != 200) {
        // The directory's refusal is its `error` alone.
        if (auto error = stringMember(body, "error")) throw HelperError(ServerTextRedaction(helper).sentence(*error));
        throw HelperError(requestFailedSentence(answer.status));
    }
    if (body == nullptr) throw HelperError("Server stopped");
    helper.emit(true, "Voice directory ready",
                {{"state", "ready"},
                 {"schemaVersion", voiceInteger(*body, "schemaVersion")},
                 {"generatedAt", voiceText(*body, "generatedAt")},
                 {"owner", voiceText(*body, "owner")},
                 {"profileCount", voiceInteger(*body, "profileCount")},
                 {"totalEmbeddings", voiceInteger(*body, "totalEmbeddings")},
                 {"meetingsScanned", voiceInteger(*body, "meetingsScanned")},
                 {"sidecarsSkipped", voiceInteger(*body, "sidecarsSkipped")},
                 {"truncated", boolMember(body, "truncated").value_or(false)},
                 {"unresolvedMeetings", voiceInteger(*body, "unresolvedMeetings")},
                 {"unresolvedSegments", voiceInteger(*body, "unresolvedSegments")},
                 {"profiles", objectArrayMember(body, "profiles")}});
}

void emitVoiceMerge(const KivControlHelper& helper, const CommandArguments& args) {
    // Names as typed: "--into --confirm" names a voice "--confirm" and confirms nothing, so an
    // irreversible merge never runs on a misplaced flag.
    const auto into = args.textOption("--into");
    const auto from = args.textOption("--from");
    // Both names are required before any request goes out, and an empty name counts as missing.
    if (!into || into->empty() || !from || from->empty()) throw HelperError("--into and --from are required");
    const bool confirmed = args.flag("--confirm");
    json request{{"into", *into}, {"from", *from}};
    // Exactly one of the two keys is sent, so a request without --confirm always asks for a dry
    // run: "--into A --from B" sends `into`, `from` and `dryRun`.
    request[confirmed ? "confirm" : "dryRun"] = true;
    // Independent of --confirm, so a preview can carry `force` as well.
    if (args.flag("--force")) request["force"] = true;

    const HTTPResponse answer =
        authorizedMeetingRequest(helper, "/api/voice/merge-profiles", "POST", json_text::compact(request), 30);
    const json* body = voiceAnswerObject(answer);
    // Here the body is judged before the status: even a 409 needs a JSON object, or it ends as
    // "Server stopped" and not as a refusal.
    if (body == nullptr) throw HelperError("Server stopped");
    std::string state;
    std::string message;
    if (answer.status == 409) {
        state = "refused";
        message = "Merge refused: voices too far apart";
    } else if (answer.status == 200 && confirmed) {
        state = "applied";
        message = "Profiles merged";
    } else if (answer.status == 200 || answer.status == 400) {
        // Reached by a 200 to a dry run and by a 400 to either kind of request. A confirmed merge
        // answered with 400 is therefore reported as a preview, never as applied; `httpStatus` in
        // the reply tells the cases apart.
        state = "preview";
        message = "Merge preview ready";
    } else {
        throw HelperError(serverRefusalSentence(helper, answer));
    }
    // Takes the most specific object present: `report`, then `preview`, then the whole body. As
    // the body is known to be an object by now, `result` is never null when it is copied into the
    // reply.
    const json* result = objectMember(body, "report");
    if (result == nullptr) result = objectMember(body, "preview");
    if (result == nullptr) result = body;
    helper.emit(true, message, {{"state", state}, {"httpStatus", answer.status}, {"result", *result}});
}

void emitVoiceExtAudio(const KivControlHelper& helper, const CommandArguments&) {
    const HTTPResponse answer = authorizedMeetingRequest(helper, "/api/voice/ext-audio", "GET", std::nullopt, 30);
    if (answer.status == 404) {
        helper.emit(true, "Update the Kiv server to add a voice from here.",
                    {{"state", "route_absent"}, {"sessions", json::array()}, {"totalChunks", 0}});
        return;
    }
    const json* body = voiceAnswerObject(answer);
    // One test covers both failures, so a 200 without a JSON object also gets the status sentence.
    if (answer.status != 200 || body == nullptr) throw HelperError(requestFailedSentence(answer.status));
    json sessions = objectArrayMember(body, "sessions");
    // The message must be built before `sessions` is moved into the reply below. Two entries read
    // "2 unrecognized session(s) available"; `totalChunks` is the server's figure and is not
    // counted from them.
    const std::string message = sessions.empty()
                                    ? "No unrecognized audio is being held."
                                    : std::to_string(sessions.size()) + " unrecognized session(s) available";
    helper.emit(true, message,
                {{"state", "ready"}, {"sessions", std::move(sessions)}, {"totalChunks", voiceInteger(*body, "totalChunks")}});
}
