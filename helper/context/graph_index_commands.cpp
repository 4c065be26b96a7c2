/*
 * Starts indexing work on the server, reads its progress and puts a question to the graph. Each
 * command sends one request, and the reply goes out unchanged beside a sentence drawn from it. For
 * the batch, sample and progress commands the sentence comes from helpers that test the reply's
 * flags in a fixed order, so when several flags are set the first one tested decides.
 */
#include "context/graph_index_commands.h"

#include <algorithm>

#include "context/context_bridge.h"
#include "context/context_options.h"
#include "context/setup_request.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

using nlohmann::json;

namespace {

constexpr const char* kIngestRoute = "/api/context/graph/ingest";
constexpr const char* kIndexBudgetMessage = "Today's LightRAG budget is used up";
constexpr const char* kIndexAlreadyRunningMessage = "Indexing is already running";

// An absent flag, or one that is not a boolean, counts as false, because an empty optional never
// equals true.
bool graphIndexFlag(const json& reply, const char* key) { return boolMember(&reply, key) == true; }

std::string ingestMessage(const json& reply, std::int64_t limitSent) {
    if (graphIndexFlag(reply, "started")) {
        const auto pendingMember = integerValuedMember(&reply, "pending");
        const std::int64_t pending = pendingMember.value_or(0);
        // The server's own limit is preferred to the one sent, and the batch never exceeds what is
        // pending. With no limit in the reply and 10 sent, 35 pending gives a batch of 10 and the
        // "next 10 of" sentence; 6 pending gives a batch of 6 and the "all" sentence.
        const std::int64_t batch =
            std::min(integerValuedMember(&reply, "limit").value_or(limitSent), std::max<std::int64_t>(pending, 1));
        if (batch < pending) {
            return "Indexing the next " + std::to_string(batch) + " of " +
                   (pendingMember ? ingestPendingText(pending) : std::string("?")) + " queued";
        }
        return "Indexing all " + ingestPendingText(pending) + " queued";
    }
    // Reached only when nothing was started; the flags from here on give the reason, and a reply
    // with none of them gets the plain last sentence.
    if (graphIndexFlag(reply, "already_running")) return kIndexAlreadyRunningMessage;
    if (graphIndexFlag(reply, "nothing_pending")) return "Nothing is queued";
    if (graphIndexFlag(reply, "budget_exhausted")) return kIndexBudgetMessage;
    return "Nothing started";
}

// Counts the entries of the reply's `queued` list, unlike ingestMessage, which reads a number.
std::string sampleMessage(const json& reply) {
    const std::size_t queued = objectArrayMember(&reply, "queued").size();
    const std::string count = std::to_string(queued);
    if (graphIndexFlag(reply, "started")) {
        return "Indexing " + count + " sample document" + (queued == 1 ? "" : "s");
    }
    if (graphIndexFlag(reply, "already_running")) {
        // Documents can join the queue while a run is going: two entries give "2 queued; indexing
        // is already running", an empty list the plain sentence.
        return queued == 0 ? kIndexAlreadyRunningMessage : count + " queued; indexing is already running";
    }
    if (graphIndexFlag(reply, "nothing_pending")) return "No new documents to index in the chosen folders";
    if (graphIndexFlag(reply, "budget_exhausted")) return kIndexBudgetMessage;
    return "Nothing started";
}

std::string progressMessage(const json& reply) {
    const std::string done = std::to_string(integerValuedMember(&reply, "done").value_or(0));
    const auto total = integerValuedMember(&reply, "total");
    // `external` matters only during a run, and such a run is named without a count.
    if (graphIndexFlag(reply, "running")) {
        if (graphIndexFlag(reply, "external")) return "Indexing now from another session";
        return "Indexing " + done + (total ? progressTotalText(*total) : "");
    }
    // A total only shows here that a run was recorded; its value is not printed. With done 12 and
    // total 40 the sentence is "Last run here: 12 indexed", and a missing `done` reads as 0.
    return total ? "Last run here: " + done + " indexed" : "No run recorded here";
}

}  // namespace

void emitContextGraphIndexBuild(const KivControlHelper& helper, const CommandArguments&) {
    const json reply = contextMutateResponse(helper, "/api/context/graph/index");
    // A build that is already running is reported as a success, not as an error.
    helper.emit(true,
                graphIndexFlag(reply, "already_running") ? "An index build is already running" : "Index build started",
                reply);
}

void emitContextGraphIngest(const KivControlHelper& helper, const CommandArguments& args) {
    const auto limit = clampedIntegerOption(args, "--limit", 10, 1, 50);
    // Declared outside the try so that only the request is covered: an error thrown while emitting
    // is not reworded. Request errors without "not_owner" in their text are rethrown as they came.
    json reply;
    try {
        reply = contextMutateResponse(helper, kIngestRoute, "POST", setupJSON({{"limit", limit}}), 20, ingestNeeds);
    } catch (const HelperError& error) {
        // The change path names the server's refusal class in brackets; this one has a way out.
        if (error.description().find("not_owner") == std::string::npos) throw;
        throw HelperError("Only the ingestion owner Mac can index the queue. Open Kiv Control there, or make this "
                          "Mac the owner with lightrag_indexer.py --set-owner.");
    }
    helper.emit(true, ingestMessage(reply, limit), reply);
}

void emitContextGraphIngestSample(const KivControlHelper& helper, const CommandArguments& args) {
    const auto limit = clampedIntegerOption(args, "--limit", 3, 1, 3);
    // 202 is HTTP's Accepted, which fits a run the server carries on after replying. The sentence
    // therefore speaks of indexing in progress, not of a result.
    const json reply =
        setupRequest(helper, "/api/context/graph/setup/sample", "POST", setupJSON({{"limit", limit}}), 100, {202});
    helper.emit(true, sampleMessage(reply), reply);
}

void emitContextGraphIngestProgress(const KivControlHelper& helper, const CommandArguments&) {
    const json reply = learningRoute(helper, "/api/context/graph/ingest/progress", 15, progressNeeds);
    helper.emit(true, progressMessage(reply), reply);
}

void emitContextGraphAsk(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string question = trimWhitespaceAndNewlines(args.textOption("--q").value_or(""));
    const std::size_t characters = unicode_text::graphemeCount(question);
    // Checked on the trimmed question, before the request is made, so a blank or overlong one
    // never reaches the server.
    if (characters < 3 || characters > 400) throw HelperError("--q must be 3 to 400 characters");
    const json reply =
        setupRequest(helper, "/api/context/graph/ask", "POST", setupJSON({{"q", question}}), 165);
    const auto elapsed = numberMember(&reply, "elapsed_s");
    helper.emit(true, "Answered in " + (elapsed ? askElapsedText(*elapsed) : std::string("done")), reply);
}
