/*
 * Shows who spoke in one meeting and sends corrections to it. The two reading commands accept any
 * non-empty session and keep its colons in the path, while the three that write require
 * validSessionID and their labels before sending anything, and escape colons too. Relabel and
 * deattribute build a payload, add the mode members and share emitMeetingCorrection, which maps
 * the HTTP status to the reply's state. Confirm has no preview: it posts at once.
 */
#include "meetings/library/meeting_speaker_commands.h"

#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/json_writer.h"
#include "frame/kiv_control_helper.h"
#include "meetings/library/meeting_session_id.h"
#include "server_answers/authorized_server_call.h"

namespace {

using nlohmann::json;

// Covers the two corrections sent through emitMeetingCorrection; emitMeetingConfirm does not use
// it.
constexpr int kCorrectionTimeoutSeconds = 30;

// The --session value when present and non-empty; its form is the server's to judge.
std::string requiredSpeakerSession(const CommandArguments& args) {
    const std::string session = args.option("--session").value_or("");
    if (session.empty()) throw HelperError("--session is required");
    return session;
}

// Folds an empty value into an absent one, so callers have a single condition to test.
std::optional<std::string> nonEmptySpeakerValue(std::optional<std::string> value) {
    if (value && value->empty()) return std::nullopt;
    return value;
}

// The value of the identifier option `name` when present and non-empty.
std::optional<std::string> nonEmptyOption(const std::string& name, const CommandArguments& args) {
    return nonEmptySpeakerValue(args.option(name));
}

// A speaker's label or name as typed, whatever it begins with, when present and non-empty.
std::optional<std::string> nonEmptySpeakerLabel(const std::string& name, const CommandArguments& args) {
    return nonEmptySpeakerValue(args.textOption(name));
}

// Without the option the key is left out altogether, not sent as an empty string.
void addRecordID(json& payload, const CommandArguments& args) {
    if (auto recordId = nonEmptyOption("--record-id", args)) payload["recordId"] = *recordId;
}

// Sends one correction and turns the server's status into the reply's state: a dry run or a
// refused confirmation is a preview, 409 an earlier unfinished correction, 422 a refusal.
void emitMeetingCorrection(const KivControlHelper& helper, const std::string& path, const json& payload,
                           bool confirmed, const std::string& appliedMessage) {
    // The response is taken with its status because 404, 409, 422 and 400 are answers to report
    // here, not errors.
    const HTTPResponse answer =
        authorizedMeetingRequest(helper, path, "POST", json_text::compact(payload), kCorrectionTimeoutSeconds);
    // Tested before the body, so a 404 without a JSON object is reported as a missing route and
    // not as "Server stopped".
    if (answer.status == 404) {
        helper.emit(true, "This needs a newer ziradez-ezoduv", {{"state", "route_missing"}, {"httpStatus", 404}});
        return;
    }
    if (!answer.body || !answer.body->is_object()) throw HelperError("Server stopped");
    // From here on the body is known to be an object. The reference points into `answer`, which
    // must outlive it.
    const json& body = *answer.body;
    std::string state;
    if (answer.status == 409) {
        state = "pending_correction";
    } else if (answer.status == 422) {
        state = "declined";
    } else if (answer.status == 200 && confirmed) {
        state = "applied";
    } else if (answer.status == 200 || answer.status == 400) {
        state = "preview";
    } else if (auto message = stringMember(&body, "message")) {
        throw HelperError(*message);
    } else if (auto error = stringMember(&body, "error")) {
        throw HelperError(*error);
    } else {
        throw HelperError(requestFailedSentence(answer.status));
    }
    const std::string message =
        state == "applied" ? appliedMessage : stringMember(&body, "message").value_or("Preview ready");
    // "declined" and "pending_correction" also go out as successful replies, so the reader has to
    // go by `state`.
    helper.emit(true, message, {{"state", state}, {"httpStatus", answer.status}, {"result", body}});
}

// The fields every correction shares: the dry run unless confirmed, and the forced retry.
void addCorrectionMode(json& payload, const CommandArguments& args) {
    addRecordID(payload, args);
    // Exactly one of `confirm` and `dryRun` is sent, so leaving the flag out can only ask for a
    // preview.
    if (args.flag("--confirm")) {
        payload["confirm"] = true;
    } else {
        payload["dryRun"] = true;
    }
    // Independent of --confirm: a forced dry run is possible.
    if (args.flag("--force")) payload["force"] = true;
}

}  // namespace

void emitMeetingSpeakers(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string session = requiredSpeakerSession(args);
    // The colons stay in this path: "ab:cd" is sent as it is, where emitMeetingRelabel sends
    // "ab%3Acd".
    const json review =
        speakerReviewBody(helper, "/api/meeting/" + escapedSessionIDKeepingColons(session) + "/speakers", "GET",
                          std::nullopt, 25);
    // A review without a boolean `attributed` counts as unattributed.
    const bool attributed = boolMember(&review, "attributed").value_or(false);
    helper.emit(true, "Speaker review ready", {{"state", attributed ? "attributed" : "unattributed"}, {"review", review}});
}

void emitMeetingContent(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string session = requiredSpeakerSession(args);
    json content;
    // Only the fetch is guarded. A missing --session has already thrown above and still fails the
    // command, and an error while printing the content below is not mistaken for a failed fetch.
    try {
        content = speakerReviewBody(helper, "/api/meeting/" + escapedSessionIDKeepingColons(session) + "/content",
                                    "GET", std::nullopt, 30);
    } catch (const HelperError& error) {
        // The content pane shows why it is empty instead of failing the whole review.
        const std::string detail = error.what();
        // Recognised by the error's text alone, so this depends on the sentence carrying the
        // status in parentheses; a reworded sentence would turn "route_absent" into "error".
        const bool routeAbsent = detail.find("(404)") != std::string::npos;
        helper.emit(true, routeAbsent ? "Meeting content unavailable" : "Meeting content failed",
                    {{"unavailable", routeAbsent ? "route_absent" : "error"}, {"detail", detail}});
        return;
    }
    helper.emit(true, "Meeting content ready", {{"content", std::move(content)}});
}

void emitMeetingRelabel(const KivControlHelper& helper, const CommandArguments& args) {
    const auto session = args.option("--session");
    const auto from = nonEmptySpeakerLabel("--from", args);
    const auto to = nonEmptySpeakerLabel("--to", args);
    // A malformed session gets the same sentence as a missing one: "a/b" is refused for its slash
    // before any request is made.
    if (!session || !validSessionID(*session) || !from || !to) {
        throw HelperError("--session, --from and --to are required");
    }
    json payload{{"from", *from}, {"to", *to}};
    addCorrectionMode(payload, args);
    emitMeetingCorrection(helper, "/api/meeting/" + escapedSessionID(*session) + "/relabel", payload,
                          args.flag("--confirm"), "Name applied to this meeting");
}

void emitMeetingDeattribute(const KivControlHelper& helper, const CommandArguments& args) {
    const auto session = args.option("--session");
    const auto from = nonEmptySpeakerLabel("--from", args);
    if (!session || !validSessionID(*session) || !from) throw HelperError("--session and --from are required");
    json payload{{"from", *from}};
    // Sent only as false. Without the flag the member is absent and the choice is left to the
    // server.
    if (args.flag("--keep-training")) payload["retractTraining"] = false;
    addCorrectionMode(payload, args);
    emitMeetingCorrection(helper, "/api/meeting/" + escapedSessionID(*session) + "/deattribute", payload,
                          args.flag("--confirm"), "Voice removed from this meeting");
}

void emitMeetingConfirm(const KivControlHelper& helper, const CommandArguments& args) {
    const auto session = args.option("--session");
    const auto label = nonEmptySpeakerLabel("--label", args);
    if (!session || !validSessionID(*session) || !label) throw HelperError("--session and --label are required");
    json payload{{"label", *label}};
    // Only the record id is added, not the mode members, so neither `confirm`, `dryRun` nor
    // `force` is sent.
    addRecordID(payload, args);
    const json answer = speakerReviewBody(helper, "/api/meeting/" + escapedSessionID(*session) + "/confirm", "POST",
                                          json_text::compact(payload));
    // The reply repeats the label as typed, not one read from the answer; an answer without
    // `segments` reports 0.
    helper.emit(true, "Confirmed " + *label + " for this meeting",
                {{"state", "confirmed"}, {"label", *label}, {"segments", integerValuedMember(&answer, "segments").value_or(0)}});
}
