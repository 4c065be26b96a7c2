/*
 * Turns the command's options into one server route, downloads the clip behind it and replies with
 * the path of a file holding it, or lists what a meeting retains. The download runs in a fixed
 * order: route, token, pruning of old transfers, request, status check, WAV check, write. Bad
 * options throw, while a missing token, an unreachable server or an unusable clip is an ok reply
 * whose `state` names the reason. The listing answers only a 404 that way and throws for every
 * other failure.
 */
#include "meetings/audio/review_audio_commands.h"

#include <cstdint>
#include <optional>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "http/loopback_http.h"
#include "meetings/audio/media_transfers.h"
#include "meetings/library/meeting_session_id.h"
#include "server_answers/authorized_server_call.h"
#include "pairing/pairing_token.h"
#include "text/decimal_integer.h"
#include "text/percent_encoding.h"
#include "text/unicode_text.h"

namespace {

using nlohmann::json;

constexpr int reviewAudioTimeout = 12;
constexpr std::int64_t reviewAudioCap = 8'388'608;
constexpr int reviewAudioListTimeout = 15;

// An absent, unreadable or negative value gives nothing, so the caller falls through to its next
// option instead of failing: "--chunk x --ext-chunk 4" takes the ext-audio route with chunk 4.
// Zero is a valid chunk.
std::optional<std::int64_t> reviewAudioChunk(const std::string& flag, const CommandArguments& args) {
    const auto text = args.option(flag);
    const auto chunk = text ? signedDecimalInteger(*text) : std::nullopt;
    if (!chunk || *chunk < 0) return std::nullopt;
    return chunk;
}

// RIFF container of WAVE form with something after its 12-byte header.
bool isWAVClip(const std::string& bytes) {
    // The size test has to come first, because `compare` throws when its start lies past the end
    // of a short string. Bytes 4 to 7 hold the RIFF length and are not checked; a bare 12-byte
    // header is refused.
    return bytes.size() > 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0;
}

// An absent header becomes null, so its key still appears in the reply.
json reviewAudioHeader(const HTTPResponse& answer, const std::string& name) {
    const auto found = answer.headers.find(name);
    return found == answer.headers.end() ? json(nullptr) : json(found->second);
}

void emitAudioUnavailable(const KivControlHelper& helper, const json& details) {
    helper.emit(true, "Audio unavailable", details);
}

}  // namespace

// The first usable option decides and later ones are ignored: "--chunk 3 --ext-chunk 5" ends in
// "/audio/3". An empty --speaker counts as not given and leaves the choice to --session.
std::string reviewAudioRoute(const CommandArguments& args) {
    if (const auto speaker = args.option("--speaker"); speaker && !speaker->empty()) {
        if (!unicode_text::isValidUTF8(*speaker)) throw HelperError("Invalid speaker");
        return "/api/voice/profiles/" + percentEncoded(*speaker, {}) + "/sample";
    }
    const auto session = args.option("--session");
    if (!session || !validSessionID(*session)) {
        throw HelperError("--speaker, or --session with an optional --chunk or --ext-chunk, is required");
    }
    const std::string escaped = escapedSessionID(*session);
    if (const auto chunk = reviewAudioChunk("--chunk", args)) {
        return "/api/meeting/" + escaped + "/audio/" + std::to_string(*chunk);
    }
    if (const auto chunk = reviewAudioChunk("--ext-chunk", args)) {
        return "/api/voice/ext-audio/" + escaped + "/sample?chunk=" + std::to_string(*chunk);
    }
    // Also reached when both chunk options were given but unusable, so a mistyped number selects
    // this sample without an error.
    return "/api/voice/ext-audio/" + escaped + "/sample";
}

void emitReviewAudio(const KivControlHelper& helper, const CommandArguments& args) {
    // Stays outside the `try` below, so a usage error reaches the caller as itself and is not
    // reported as "unauthorized".
    const std::string route = reviewAudioRoute(args);
    std::string token;
    try {
        token = readToken(helper);
    } catch (const std::exception&) {
        emitAudioUnavailable(helper, {{"state", "unauthorized"}});
        return;
    }
    // Runs before the request, so pruning happens even when the download then brings nothing.
    pruneMediaTransfers(helper, helper.clock().now());

    const auto answer = boundedMediaRequest(helper, route, token, reviewAudioTimeout, reviewAudioCap);
    if (!answer) return emitAudioUnavailable(helper, {{"state", "offline"}});
    if (answer->status != 200) {
        // A clip the server no longer holds reads "expired" to the listener, whatever the status says.
        const std::string state = answer->status == 404 ? "expired" : mediaState(answer->status);
        return emitAudioUnavailable(helper, {{"state", state}, {"httpStatus", answer->status}});
    }
    // Checked before anything is written: a 200 that carries, say, a JSON error text ends as
    // "invalid" and leaves no file.
    if (!answer->data || !isWAVClip(*answer->data)) return emitAudioUnavailable(helper, {{"state", "invalid"}});

    const auto path = writeMediaTransfer(helper, *answer->data, "wav");
    // Without this header the mode reads "raw", whereas a missing profile or bypass header reads
    // null.
    const auto mode = answer->headers.find("x-kiv-audio-playback");
    helper.emit(true, "Audio ready",
                {{"state", "ready"},
                 {"path", path.string()},
                 {"bytes", static_cast<std::int64_t>(answer->data->size())},
                 {"playbackMode", mode == answer->headers.end() ? std::string("raw") : mode->second},
                 {"playbackProfile", reviewAudioHeader(*answer, "x-kiv-audio-profile")},
                 {"playbackBypass", reviewAudioHeader(*answer, "x-kiv-audio-bypass")}});
}

void emitReviewAudioList(const KivControlHelper& helper, const CommandArguments& args) {
    const auto session = args.option("--session");
    if (!session || !validSessionID(*session)) throw HelperError("--session is required");
    const HTTPResponse answer = authorizedMeetingRequest(helper, "/api/meeting/" + escapedSessionID(*session) + "/audio",
                                                         "GET", std::nullopt, reviewAudioListTimeout);
    if (answer.status == 404) {
        helper.emit(true, "Retention not available", {{"state", "route_missing"}, {"chunks", json::array()}});
        return;
    }
    // A 200 with a missing or non-object body fails here too, so the sentence can end in "(200)".
    if (answer.status != 200 || !answer.body || !answer.body->is_object()) {
        throw HelperError("Could not read retained audio (" + std::to_string(answer.status) + ")");
    }
    const json& body = *answer.body;
    // Only `chunks` is checked for its type, with an empty array in place of anything else. The
    // other two are passed on as the server sent them, with null and false standing in when
    // absent.
    const auto chunks = body.find("chunks");
    const auto retentionDays = body.find("retentionDays");
    const auto retained = body.find("retained");
    helper.emit(true, "Retained audio listed",
                {{"state", "ready"},
                 {"chunks", chunks != body.end() && chunks->is_array() ? *chunks : json::array()},
                 {"retentionDays", retentionDays != body.end() ? *retentionDays : json(nullptr)},
                 {"retained", retained != body.end() ? *retained : json(false)}});
}
