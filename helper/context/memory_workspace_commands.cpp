/*
 * Turns the memory and owner commands into requests to the server and emits each reply with a
 * short message. The workspace command takes its JSON from standard input, while the others build
 * theirs from options. For the guardrails and the owner, the mere presence of --json or --name
 * turns a read into a write, so an option given without a value is treated as a failed change.
 * Input is checked before setupRequest is called, and a failed check leaves as a HelperError.
 */
#include "context/memory_workspace_commands.h"

#include "context/context_bridge.h"
#include "context/context_ids.h"
#include "context/context_options.h"
#include "http/query_escape.h"
#include "context/setup_request.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"
#include "http/route_segment_option.h"
#include "frame/standard_input.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

using nlohmann::json;

namespace {

constexpr std::size_t kWorkspaceRequestBytes = 512 * 1024;
// The page writes its request at once; a pipe held open longer holds no request worth waiting for.
constexpr double kWorkspaceInputSeconds = 30;
// A limit in bytes, whereas the note and name limits below count graphemes.
constexpr std::size_t kGuardrailsJSONBytes = 16000;
constexpr std::size_t kMemoryNoteCharacters = 400;
constexpr std::size_t kOwnerNameCharacters = 120;
constexpr const char* kWorkspaceRoute = "/api/context/memory/workspace";
constexpr const char* kGuardrailsRoute = "/api/context/memory-guardrails";
constexpr const char* kOwnerRoute = "/api/context/profile/owner";

json workspaceRequestObject() {
    const StandardInput input = readStandardInput(kWorkspaceRequestBytes, kWorkspaceInputSeconds);
    // Size and time are tested before parsing, so input that was cut short is reported as such and
    // not as invalid JSON.
    if (input.tooLong) throw HelperError("Workspace request exceeds 512 KiB");
    if (input.timedOut) throw HelperError("The workspace request did not arrive in time. Try again.");
    auto parsed = parseBoundedJSON(input.bytes);
    if (!parsed) throw HelperError("The workspace request is not valid JSON.");
    if (!parsed->is_object()) throw HelperError("Invalid workspace request");
    // Moves the document out of the optional, which avoids copying a request of up to 512 KiB.
    return std::move(*parsed);
}

// A count that is absent or no integer reads as 0. This affects only the summary sentence, since
// the reply itself is emitted unchanged.
std::int64_t sweepCount(const json* run, const char* key) {
    const json* value = anyMember(run, key);
    return value ? integerValue(*value).value_or(0) : 0;
}

}  // namespace

void emitContextMemoryWorkspace(const KivControlHelper& helper, const CommandArguments&) {
    const std::string body = setupJSON(workspaceRequestObject());
    // A missing route is recognised by its error text, so the comparison in the catch depends on
    // the exact wording of routeMissingMessage. Every other HelperError is rethrown as it was.
    try {
        helper.emit(true, "Memory workspace", setupRequest(helper, kWorkspaceRoute, "POST", body, 25));
    } catch (const HelperError& error) {
        // A server without the route names no version here: the workspace needs the pipeline too.
        if (error.description() != routeMissingMessage(setupNeeds, kWorkspaceRoute)) throw;
        throw HelperError("Memory workspace requires the matching Kiv server and pipeline.");
    }
}

void emitContextMemoryReview(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string id = trimWhitespaceAndNewlines(args.option("--id").value_or(""));
    if (!validEntityID(id)) throw HelperError("--id must be a memory id of at most 200 characters");
    requireRouteSegmentValue("--id", id);
    const std::string decision = args.option("--decision").value_or("");
    if (decision != "accept" && decision != "prune") throw HelperError("--decision must be accept or prune");
    const std::string note =
        unicode_text::graphemePrefix(args.textOption("--note").value_or(""), kMemoryNoteCharacters);
    // The id is escaped because it becomes part of the path: a "/" inside it turns into %2F and
    // cannot add a segment.
    const json reply = setupRequest(helper, "/api/context/memory/" + queryEscape(id) + "/review", "POST",
                                    setupJSON({{"decision", decision}, {"note", note}}), 30, {200}, guardrailNeeds);
    helper.emit(true, decision == "prune" ? "Memory pruned" : "Memory accepted", reply);
}

void emitContextMemoryGuardrails(const KivControlHelper& helper, const CommandArguments& args) {
    if (!args.flag("--json")) {
        return helper.emit(true, "Guardrails",
                           setupRequest(helper, kGuardrailsRoute, "GET", std::nullopt, 25, {200}, guardrailNeeds));
    }
    const std::string text = args.option("--json").value_or("");
    std::optional<json> parsed;
    // Text over the limit is never parsed. It leaves parsed empty and so ends in the same error as
    // malformed JSON or a value that is no object.
    if (text.size() <= kGuardrailsJSONBytes) parsed = parseBoundedJSON(text);
    if (!parsed || !parsed->is_object()) throw HelperError("--json must be a JSON object of at most 16 KB");
    // The text goes out exactly as given; the parsed copy served only to check it.
    helper.emit(true, "Guardrails saved",
                setupRequest(helper, kGuardrailsRoute, "PUT", text, 25, {200}, guardrailNeeds));
}

void emitContextMemoryGuardrailsRun(const KivControlHelper& helper, const CommandArguments& args) {
    json body{{"days", clampedIntegerOption(args, "--days", 30, 1, 3650)}};
    if (args.flag("--apply")) body["apply"] = true;
    // There are three cases. Without --llm the key is left out and the wait is 420 seconds, "true"
    // sends true with the same wait, and "false" sends false and waits 90 seconds.
    if (args.flag("--llm")) {
        const std::string llm = args.option("--llm").value_or("");
        if (llm != "true" && llm != "false") throw HelperError("--llm must be true or false");
        body["llm"] = llm == "true";
    }
    // A sweep without the language model is quick; with it, every memory may wait on the model.
    const int timeout = body.contains("llm") && body["llm"] == false ? 90 : 420;
    const json reply = setupRequest(helper, "/api/context/memory-guardrails/run", "POST", setupJSON(body), timeout,
                                    {200}, guardrailNeeds);
    const json* run = objectMember(&reply, "run");
    const std::string scanned = std::to_string(sweepCount(run, "scanned"));
    // Only an applied value of true gives the "Pruned" wording; a missing one reads as a dry run.
    // With 40 scanned and 3 flagged, that is "3 of 40 captured memories flagged".
    const std::string message =
        boolMember(run, "applied") == true
            ? "Pruned " + std::to_string(sweepCount(run, "pruned")) + " of " + scanned + " captured memories"
            : std::to_string(sweepCount(run, "flagged")) + " of " + scanned + " captured memories flagged";
    helper.emit(true, message, reply);
}

void emitProfileOwner(const KivControlHelper& helper, const CommandArguments& args) {
    if (!args.flag("--name")) {
        return helper.emit(true, "Owner profile",
                           setupRequest(helper, kOwnerRoute, "GET", std::nullopt, 20, {200}, profileOwnerNeeds));
    }
    // A --name without a value is a change with an empty name, refused, never a read.
    const std::string name = args.textOption("--name").value_or("");
    // A name that is too long is refused, not cut as a note is, because a shortened name would be
    // stored as the owner's.
    const std::size_t length = unicode_text::graphemeCount(name);
    if (length == 0 || length > kOwnerNameCharacters) throw HelperError("Enter a name of 1 to 120 characters.");
    const json body{{"owner_name", name},
                    {"expected_owner", expectedOwnerValue(args.option("--expected").value_or(""))}};
    helper.emit(true, "Owner profile",
                setupRequest(helper, kOwnerRoute, "POST", setupJSON(body), 20, {200}, profileOwnerNeeds));
}
