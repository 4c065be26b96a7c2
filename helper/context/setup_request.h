#pragma once
// The knowledge set-up path (profile owner, graph set-up, ingest, ask, merges, memory review and
// guardrails): like the change path, but 200 by default, the server's own sentence for a refusal,
// a 404 with an error class read as a missing record, and the ingestion-owner refusal.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "context/context_sentences.h"
#include "frame/command_arguments.h"
#include "text/fixed_words.h"

class KivControlHelper;

inline constexpr FixedWords embeddingProviders{"openai-large", "openai-small", "ollama", "onnx"};
inline constexpr FixedWords extractionTiers{"haiku", "sonnet", "opus"};

// The answer's object on an accepted status (an empty one when it sent none), through the server
// text gate; otherwise throws HelperError with the sentence for the status, the reply's error class
// and its `message`. An empty `message` counts as none, so the user never sees a blank error.
nlohmann::json setupRequest(const KivControlHelper& helper, const std::string& route,
                            const std::string& method = "POST", const std::optional<std::string>& body = std::nullopt,
                            int timeout = 20, const std::set<int>& accepted = {200},
                            const std::string& needs = setupNeeds);

// The compact JSON text of a request body.
std::string setupJSON(const nlohmann::json& object);

// The trimmed values of --source and --target, each a valid entity id; otherwise throws
// "--source and --target must be entity ids of at most 200 characters".
std::pair<std::string, std::string> mergeNames(const CommandArguments& args);

// The small texts the knowledge commands build their sentences from.
std::string ingestPendingText(std::int64_t pending);        // "12"
std::string askElapsedText(double elapsedSeconds);          // "12 s"
std::string progressTotalText(std::int64_t total);          // " of 40"
std::string embeddingRecommendationText(const std::string& label);  // "Recommended: <label>"
std::string mergeEstimateText(std::int64_t estimatedSeconds);       // ", about 2 minutes"
std::string mergeStatusText(const std::string& state);      // "Merge <state>"
// The request's "expected_owner": the text, or JSON null when it is empty.
nlohmann::json expectedOwnerValue(const std::string& expected);
