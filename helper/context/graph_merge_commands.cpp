/*
 * Takes a merge of two graph entities from finding candidates through preview and confirmation to
 * its receipt. The preview and the merge read their two names through the same mergeNames, so both
 * take the same options. Nothing is kept here between the steps: --confirm is the caller's word
 * that the preview was read. The merge is only started by its command, and the status command
 * reads how it went.
 */
#include "context/graph_merge_commands.h"

#include "context/context_bridge.h"
#include "context/context_options.h"
#include "context/setup_request.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "records/record_file.h"

using nlohmann::json;

namespace {

// Shared by two commands: a POST here starts a merge, and the status command reads the last
// receipt from the same route.
constexpr const char* kMergeRoute = "/api/context/graph/merge";
constexpr int kMergeRequestSeconds = 25;

}  // namespace

void emitContextGraphDuplicates(const KivControlHelper& helper, const CommandArguments& args) {
    const auto limit = clampedIntegerOption(args, "--limit", 25, 1, 100);
    const json reply =
        learningRoute(helper, "/api/context/graph/duplicates?limit=" + std::to_string(limit), 45, mergeNeeds);
    // The sentence counts groups, not the entities inside them.
    const std::size_t groups = objectArrayMember(&reply, "groups").size();
    helper.emit(true,
                groups == 0 ? std::string("No possible duplicates")
                            : std::to_string(groups) + " possible duplicate group" + (groups == 1 ? "" : "s"),
                reply);
}

void emitContextGraphMergePreview(const KivControlHelper& helper, const CommandArguments& args) {
    const auto [source, target] = mergeNames(args);
    const json reply = setupRequest(helper, "/api/context/graph/merge/preview", "POST",
                                    setupJSON({{"source", source}, {"target", target}}), kMergeRequestSeconds, {200},
                                    mergeNeeds);
    // A refused preview is the server's answer to show, not a failure of the run.
    const bool blocked = boolMember(&reply, "blocked") == true;
    // The server's reason is shown when it gives one as text, otherwise "Refused".
    helper.emit(true, blocked ? stringMember(&reply, "block_reason").value_or("Refused") : "Preview ready", reply);
}

void emitContextGraphMerge(const KivControlHelper& helper, const CommandArguments& args) {
    const auto [source, target] = mergeNames(args);
    // Comes after mergeNames, so a problem with the names is reported first, and before the
    // request, so nothing is sent unconfirmed.
    if (!args.flag("--confirm")) {
        throw HelperError("--confirm is required: review the preview first");
    }
    json body = {{"source", source}, {"target", target}, {"confirm", true}};
    // A rule that does not read as an object is left out: the merge then runs by the server's default.
    if (auto rule = args.option("--rule")) {
        // Both tests are needed: text that does not parse gives no value, and text such as "[1]"
        // parses but is no object.
        if (auto parsed = parseBoundedJSON(*rule); parsed && parsed->is_object()) body["rule"] = std::move(*parsed);
    }
    const json reply =
        setupRequest(helper, kMergeRoute, "POST", setupJSON(body), kMergeRequestSeconds, {202}, mergeNeeds);
    // The estimate is optional; without it the sentence ends after the target name.
    const auto estimate = integerValuedMember(&reply, "estimated_seconds");
    helper.emit(true, "Merging " + source + " into " + target + (estimate ? mergeEstimateText(*estimate) : ""), reply);
}

void emitContextGraphMergeStatus(const KivControlHelper& helper, const CommandArguments&) {
    const json reply = learningRoute(helper, kMergeRoute, 15, mergeNeeds);
    // Without a receipt that has a text `state`, the last sentence is used and the run still
    // succeeds.
    const auto state = stringMember(objectMember(&reply, "receipt"), "state");
    helper.emit(true, state ? mergeStatusText(*state) : "No merge recorded here", reply);
}
