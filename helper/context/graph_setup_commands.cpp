/*
 * Reads and changes the server's indexing setup. Each command checks its options, sends one
 * request through setupRequest and emits the reply unchanged with a sentence about it. The checks
 * come first, so a refused option changes nothing on the server. No setting is stored here; where
 * a sentence names a label or a count, it comes from the reply, with the caller's own word as the
 * fallback for a label.
 */
#include "context/graph_setup_commands.h"

#include "context/context_options.h"
#include "context/setup_request.h"
#include "frame/helper_error.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

using nlohmann::json;

namespace {

constexpr const char* kEmbeddingRoute = "/api/context/graph/setup/embedding";
// An older server refuses a request without a provider with this sentence of its own.
constexpr const char* kProviderRequiredPrefix = "provider must be one of";

// Exact and case-sensitive, so "True" and "1" fail. An absent option equals neither word and gives
// false, which is why a caller may read the value once this returns true.
bool graphSetupBooleanWord(const std::optional<std::string>& word) { return word == "true" || word == "false"; }

// The reply's `<block>`.`label` when it is a text, else `fallback`.
std::string graphSetupLabel(const json& reply, const char* block, const std::string& fallback) {
    return stringMember(objectMember(&reply, block), "label").value_or(fallback);
}

// Choosing a provider may also set off a model fetch. A fetch just started is named before one
// already running, and a reply without either flag gets the plain sentence. The provider word
// stands in when the reply carries no label.
std::string embeddingProviderMessage(const json& reply, const std::string& provider) {
    const std::string label = graphSetupLabel(reply, "embedding", provider);
    const json* fetch = objectMember(&reply, "fetch");
    if (boolMember(fetch, "started") == true) return "Embeddings set to " + label + "; fetching the model";
    if (boolMember(fetch, "already_running") == true) {
        return "Embeddings set to " + label + "; a fetch is already running";
    }
    return "Embeddings set to " + label;
}

// Used when only --local-only was given: no provider was chosen, so the sentence names the one the
// server recommends, if any.
std::string embeddingPreferenceMessage(const json& reply) {
    const json* recommended = objectMember(objectMember(&reply, "embedding"), "recommended");
    if (auto label = stringMember(recommended, "label")) return embeddingRecommendationText(*label);
    return "Preference saved";
}

}  // namespace

void emitContextGraphSetup(const KivControlHelper& helper, const CommandArguments&) {
    const json reply = setupRequest(helper, "/api/context/graph/setup", "GET", std::nullopt, 30);
    // Anything but a `ready` of true, a missing member included, reads as steps left.
    const bool ready = boolMember(&reply, "ready") == true;
    helper.emit(true, ready ? "Knowledge is ready to index" : "Knowledge setup has steps left", reply);
}

void emitContextGraphSetupSources(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string action = args.option("--action").value_or("");
    // The action is checked against these four words because it is both sent to the server and
    // built into the sentence below.
    if (action != "add" && action != "remove" && action != "enable" && action != "disable") {
        throw HelperError("--action must be add, remove, enable or disable");
    }
    const std::string path = trimWhitespaceAndNewlines(args.textOption("--path").value_or(""));
    const std::size_t characters = unicode_text::graphemeCount(path);
    // A path that is absent or only spaces has 0 characters after trimming and is refused here.
    if (characters < 1 || characters > 1000) throw HelperError("--path must be 1 to 1000 characters");
    const json reply = setupRequest(helper, "/api/context/graph/setup/sources", "POST",
                                    setupJSON({{"action", action}, {"path", path}}));
    const std::string count = std::to_string(objectArrayMember(&reply, "sources").size());
    // Adding "d" is right for "enable" and "disable", which keep this sentence. The other two
    // actions replace it with one that gives the number of folders in the reply.
    std::string message = "Source folder " + action + "d";
    if (action == "add") message = "Source folder added (" + count + " in all)";
    if (action == "remove") message = "Source folder removed (" + count + " left)";
    helper.emit(true, message, reply);
}

void emitContextGraphSetupOwner(const KivControlHelper& helper, const CommandArguments&) {
    // The request has no options to carry, so its body is an empty JSON object.
    helper.emit(true, "This Mac is now the ingestion owner",
                setupRequest(helper, "/api/context/graph/setup/owner", "POST", "{}"));
}

void emitContextGraphSetupEmbedding(const KivControlHelper& helper, const CommandArguments& args) {
    const auto provider = args.option("--provider");
    if (provider && !embeddingProviders.contains(*provider)) {
        throw HelperError("--provider must be openai-large, openai-small, ollama or onnx");
    }
    const auto localOnly = args.option("--local-only");
    if (localOnly && !graphSetupBooleanWord(localOnly)) throw HelperError("--local-only must be true or false");
    // Either option is enough, and both may be given together; --model or --fetch alone is not a
    // request.
    if (!provider && !localOnly) throw HelperError("--provider and/or --local-only true|false is required");
    // A key is added only for an option that was given, so `local_only` false is distinct from no
    // preference at all.
    json body = json::object();
    if (provider) body["provider"] = *provider;
    if (localOnly) body["local_only"] = *localOnly == "true";
    const std::string model = trimWhitespaceAndNewlines(args.option("--model").value_or(""));
    if (!model.empty()) {
        if (unicode_text::graphemeCount(model) > 120) throw HelperError("--model must be at most 120 characters");
        // An empty or blank --model is left out instead of being sent as an empty name.
        body["model"] = model;
    }
    if (args.flag("--fetch")) body["fetch"] = true;
    json reply;
    try {
        // The version named follows the newest feature used: with --local-only it is
        // preferenceNeeds, even beside a provider, otherwise choiceNeeds.
        reply = setupRequest(helper, kEmbeddingRoute, "POST", setupJSON(body), 100, {200},
                             localOnly ? preferenceNeeds : choiceNeeds);
    } catch (const HelperError& error) {
        // Only a request without a provider can be refused for lacking one. So --local-only alone,
        // answered with the prefix above, gets the advice to update, while the same answer to a
        // request that named a provider is rethrown unchanged.
        if (provider || !error.description().starts_with(kProviderRequiredPrefix)) throw;
        throw HelperError(std::string("Update the managed server to ") + preferenceNeeds +
                          " or newer for the down-select (this one wants a provider).");
    }
    helper.emit(true, provider ? embeddingProviderMessage(reply, *provider) : embeddingPreferenceMessage(reply), reply);
}

void emitContextGraphSetupExtraction(const KivControlHelper& helper, const CommandArguments& args) {
    const std::string tier = args.option("--tier").value_or("");
    if (!extractionTiers.contains(tier)) throw HelperError("--tier must be haiku, sonnet or opus");
    const json reply = setupRequest(helper, "/api/context/graph/setup/extraction", "POST", setupJSON({{"tier", tier}}),
                                    20, {200}, choiceNeeds);
    // Shows the server's label for the tier, or the tier word itself when the reply has none.
    helper.emit(true, "Extraction set to " + graphSetupLabel(reply, "extraction", tier), reply);
}

void emitContextGraphSchedule(const KivControlHelper& helper, const CommandArguments& args) {
    const auto enabled = args.option("--enabled");
    // This also refuses a missing --enabled, so the dereference in the request below has a value.
    if (!graphSetupBooleanWord(enabled)) throw HelperError("--enabled must be true or false");
    // Kept between 900 and 86400 seconds, that is 15 minutes to 24 hours; an absent or unreadable
    // value means one hour.
    const auto interval = clampedIntegerOption(args, "--interval-s", 3600, 900, 86400);
    const json reply = setupRequest(helper, "/api/context/graph/setup/schedule", "POST",
                                    setupJSON({{"enabled", *enabled == "true"}, {"interval_s", interval}}), 25);
    // The sentence follows what the server says is installed, not what --enabled asked for. The
    // minutes come from the interval sent and round down: 3600 gives 60, and 1000 gives 16.
    helper.emit(true,
                boolMember(&reply, "installed") == true
                    ? "Scheduled batches on, every " + std::to_string(interval / 60) + " minutes"
                    : "Scheduled batches off",
                reply);
}
