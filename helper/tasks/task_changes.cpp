/*
 * Turns the arguments of the task commands, and standard input for texts, into one HTTP change
 * each. A command checks its arguments, fills a TaskChange and hands it to sendTaskChange,
 * directly or through emitServerBody, and a failed change leaves as a HelperError. Commands that
 * call it directly build their reply from the arguments; the others pass on the server's body.
 * Setting a text or a finish line is split in two: input is gathered first, and the returned step
 * sends the change.
 */
#include "tasks/task_changes.h"

#include <nlohmann/json.hpp>

#include "http/query_escape.h"
#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "http/route_segment_option.h"
#include "frame/standard_input.h"
#include "encoding/secure_random.h"
#include "http/json_body.h"
#include "tasks/task_requests.h"
#include "text/decimal_integer.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

using nlohmann::json;

// A task text is a line or a few paragraphs; more than this on standard input is not one.
constexpr std::size_t kTaskTextByteLimit = 1024 * 1024;
constexpr double kTaskTextSeconds = 30;

// An option that is absent and one with an empty value are refused with the same sentence.
std::string requiredTaskOption(const CommandArguments& args, const std::string& flag, const char* missing) {
    auto value = args.option(flag);
    if (!value || value->empty()) throw HelperError(missing);
    return *value;
}

std::string taskDomain(const CommandArguments& args) { return requiredTaskOption(args, "--domain", "missing domain"); }

// The id becomes part of the request path, so it must pass the route segment check here before
// taskPath escapes it.
std::string taskId(const CommandArguments& args) {
    std::string id = requiredTaskOption(args, "--id", "missing task id");
    requireRouteSegmentValue("--id", id);
    return id;
}

struct DomainAndId {
    std::string domain;
    std::string id;
};

// --domain first, then --id.
DomainAndId emitTaskStageArgs(const CommandArguments& args) {
    // The order decides which refusal is seen: with both options missing, this one reports the
    // domain and idThenDomain the id.
    std::string domain = taskDomain(args);
    return {std::move(domain), taskId(args)};
}

// --id first, then --domain.
DomainAndId idThenDomain(const CommandArguments& args) {
    // The id needs its own statement. Braced initialisers are evaluated left to right, and domain
    // is the first member, so reading both inside the braces would check the domain first.
    std::string id = taskId(args);
    return {taskDomain(args), std::move(id)};
}

std::string taskPath(const std::string& id) { return "/api/tasks/" + queryEscape(id); }

// The defaults fit a change that answers 200 with a JSON object; a command names only the fields
// where it differs. The failure text is the fallback sentence, to which httpStatusSentence is
// applied with the answer.
struct TaskChange {
    ServerRequest request;
    int successStatus = 200;
    // The four locked changes take any body; the others need a JSON object.
    bool needsObject = true;
    std::string failure;
};

// The answer of a change that succeeded; throws the server's sentence or the fallback otherwise.
HTTPResponse sendTaskChange(const KivControlHelper& helper, const TaskChange& change) {
    HTTPResponse answer = taskRequest(helper, change.request);
    // A missing body fails the change only when needsObject is set. The status must match exactly,
    // so another success code is a failure too.
    if (answer.status != change.successStatus || (change.needsObject && !answer.body)) {
        throw HelperError(taskErrorMessage(answer, httpStatusSentence(change.failure, answer)));
    }
    return answer;
}

ServerRequest patchTask(const std::string& id, const json& body) {
    return ServerRequest(taskPath(id), "PATCH", jsonBody(body));
}

// The changes that answer with the server's own body.
void emitServerBody(const KivControlHelper& helper, const TaskChange& change, const std::string& message) {
    const HTTPResponse answer = sendTaskChange(helper, change);
    // The dereference relies on needsObject keeping its default of true: sendTaskChange has then
    // already thrown for an answer without a body. A change that sets it to false must not come
    // through here.
    helper.emit(true, message, *answer.body);
}

std::string taskCaptureDomain(const CommandArguments& args) {
    // A flag is never the domain, so a misplaced option reads as no domain at all.
    const std::optional<std::string> domain = args.flag("--domain") ? args.option("--domain") : args.positional();
    if (!domain || domain->empty()) throw HelperError("missing domain");
    return *domain;
}

// What a text on standard input is called in the refusals.
struct TaskInputName {
    const char* tooLong;
    const char* late;
};

constexpr TaskInputName kTaskTextInput{"That task text is too long.",
                                       "The task text did not arrive on standard input in time."};
constexpr TaskInputName kFinishLineInput{"That finish line is too long.",
                                         "The finish line did not arrive on standard input in time."};

// All of standard input within the task text bound, ill-formed UTF-8 replaced, nothing trimmed.
std::string readTaskInput(const TaskInputName& name) {
    // The limit counts the bytes as received, before ill-formed ones are replaced.
    const StandardInput input = readStandardInput(kTaskTextByteLimit, kTaskTextSeconds);
    if (input.tooLong) throw HelperError(name.tooLong);
    if (input.timedOut) throw HelperError(name.late);
    return unicode_text::validUTF8(input.bytes);
}

// The value of a text option, or all of standard input when the option is not given at all. Texts
// come on standard input because an argument is seen by every local process and is limited to
// 128 KiB; a flag given without its value stays a missing value.
std::optional<std::string> taskTextOption(const CommandArguments& args, const std::string& flag,
                                          const TaskInputName& name) {
    // The test is for the flag, not its value, so a command given the flag never waits on standard
    // input.
    if (args.flag(flag)) return args.textOption(flag);
    return readTaskInput(name);
}

std::string readTaskText() {
    // Trimming comes before the test, so input of nothing but spaces and line breaks is refused as
    // empty.
    std::string text = trimWhitespaceAndNewlines(readTaskInput(kTaskTextInput));
    if (text.empty()) throw HelperError("Task text is required.");
    return text;
}

}  // namespace

// Standard input can take up to 30 seconds to arrive, so it is read here and not in the returned
// step. The step holds copies of the task and text because it runs after this function's locals
// are gone.
LockedStep taskSetTextBeforeLock(const KivControlHelper&, const CommandArguments& args) {
    const DomainAndId task = emitTaskStageArgs(args);
    const auto text = taskTextOption(args, "--text", kTaskTextInput);
    // Only the test uses the trimmed text. " buy milk " is sent with its spaces, while a text of
    // spaces alone is refused.
    if (!text || trimWhitespaceAndNewlines(*text).empty()) throw HelperError("missing task text");
    return [task, text = *text](KivControlHelper& helper) {
        sendTaskChange(helper, {.request = patchTask(task.id, {{"domain", task.domain}, {"text", text}}),
                                .needsObject = false,
                                .failure = "The server could not update the task"});
        helper.emit(true, "Task updated", {{"id", task.id}});
    };
}

void emitTaskSetStage(const KivControlHelper& helper, const CommandArguments& args) {
    const DomainAndId task = emitTaskStageArgs(args);
    // A missing stage becomes the empty string and meets the same refusal as an unknown one.
    const std::string stage = args.option("--stage").value_or("");
    if (stage != "planning" && stage != "active" && stage != "review") {
        throw HelperError("stage must be planning, active or review");
    }
    sendTaskChange(helper, {.request = patchTask(task.id, {{"domain", task.domain}, {"stage", stage}}),
                            .needsObject = false,
                            .failure = "The server could not move the task"});
    helper.emit(true, "Stage set", {{"id", task.id}, {"stage", stage}});
}

LockedStep taskSetDoneWhenBeforeLock(const KivControlHelper&, const CommandArguments& args) {
    const DomainAndId task = emitTaskStageArgs(args);
    // Unlike a task text, a finish line may be empty: a missing or blank value becomes "", which
    // is sent as such and reported as cleared. Here the trimmed form is what the server gets.
    const std::string doneWhen =
        trimWhitespaceAndNewlines(taskTextOption(args, "--done-when", kFinishLineInput).value_or(""));
    return [task, doneWhen](KivControlHelper& helper) {
        sendTaskChange(helper, {.request = patchTask(task.id, {{"domain", task.domain}, {"doneWhen", doneWhen}}),
                                .needsObject = false,
                                .failure = "The server could not set the finish line"});
        helper.emit(true, doneWhen.empty() ? "Finish line cleared" : "Finish line set", {{"id", task.id}});
    };
}

void emitTaskCheck(const KivControlHelper& helper, const CommandArguments& args) {
    const DomainAndId task = emitTaskStageArgs(args);
    // Without --uncheck the task is marked done; no option is needed for that.
    const bool checked = !args.flag("--uncheck");
    sendTaskChange(helper, {.request = patchTask(task.id, {{"domain", task.domain}, {"checked", checked}}),
                            .needsObject = false,
                            .failure = "The server could not update the task"});
    helper.emit(true, checked ? "Task marked done" : "Task reopened", {{"id", task.id}, {"checked", checked}});
}

void emitTaskCapture(const KivControlHelper& helper, const CommandArguments& args) {
    // The domain is settled before standard input is read, so a call without one fails at once
    // instead of waiting for text.
    const std::string domain = taskCaptureDomain(args);
    const std::string section = args.option("--section").value_or("inbox");
    const auto runAt = args.option("--run-at");
    const std::string text = readTaskText();
    // The captureId is made anew on each call, so running the command twice with the same text
    // sends two different ids.
    json body{{"domain", domain}, {"text", text}, {"section", section}, {"captureId", randomUUID()}};
    // An empty --run-at is treated like an absent one and the key is left out, whereas
    // emitTaskSchedule refuses it.
    if (runAt && !runAt->empty()) body["runAt"] = *runAt;
    emitServerBody(helper,
                   {.request = ServerRequest("/api/tasks/capture", "POST", jsonBody(body)),
                    .failure = "The server rejected the capture"},
                   "Task captured");
}

void emitTaskSchedule(const KivControlHelper& helper, const CommandArguments& args) {
    const DomainAndId task = idThenDomain(args);
    const std::string runAt = requiredTaskOption(args, "--run-at", "missing run-at");
    emitServerBody(helper,
                   {.request = patchTask(task.id, {{"domain", task.domain}, {"runAt", runAt}}),
                    .failure = "The server rejected the schedule"},
                   "Task scheduled");
}

void emitTaskMove(const KivControlHelper& helper, const CommandArguments& args) {
    const DomainAndId task = idThenDomain(args);
    const std::string section = requiredTaskOption(args, "--section", "missing section");
    emitServerBody(helper,
                   {.request = patchTask(task.id, {{"domain", task.domain}, {"section", section}}),
                    .failure = "The server rejected the move"},
                   "Task moved");
}

void emitTaskRun(const KivControlHelper& helper, const CommandArguments& args) {
    const DomainAndId task = idThenDomain(args);
    // Starting a task is expected to answer 202. The domain travels in the body, as the path holds
    // only the id.
    emitServerBody(helper,
                   {.request = ServerRequest(taskPath(task.id) + "/run", "POST", jsonBody({{"domain", task.domain}})),
                    .successStatus = 202,
                    .failure = "The task could not be started"},
                   "Task running");
}

void emitTaskSetCap(const KivControlHelper& helper, const CommandArguments& args) {
    const auto value = args.option("--cap");
    // An absent option and a value that is not a whole number both end as "missing cap". No range
    // is checked here, so a number the server will not take comes back as its refusal.
    const auto cap = value ? signedDecimalInteger(*value) : std::nullopt;
    if (!cap) throw HelperError("missing cap");
    emitServerBody(helper,
                   {.request = ServerRequest("/api/tasks/dispatch-cap", "PATCH", jsonBody({{"capPerDay", *cap}})),
                    .failure = "The server rejected the dispatch cap"},
                   "Dispatch cap set");
}
