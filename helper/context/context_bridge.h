#pragma once
// The two shared paths of the context commands to the server's memory, thread and learning routes:
// a health probe, the pairing token (only for a listener of this user), one request, and every
// answer but success turned into one sentence thrown as HelperError.

#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "context/context_sentences.h"

class KivControlHelper;

// The reply's `error` when it is a non-empty text, else the non-empty `code` of its `error` object.
std::optional<std::string> bridgeErrorClass(const nlohmann::json* reply);

// `notConfigured` for no class, an empty one or a not-configured one; else the sentence that names
// the class and asks to try again.
std::string contextUnavailableMessage(const std::optional<std::string>& errorClass, const std::string& notConfigured);

// The sentence for a 404 of the read path: a known class's own sentence, "Not found (<class>)."
// for another "_not_found" class, else the update sentence naming `needs`.
std::string learningNotFoundMessage(const std::optional<std::string>& errorClass, const std::string& needs);

// The read path (GET). The answer's object, or an array of objects as {"items": array}, through the
// server text gate (`pairing/server_text_redaction.h`). Without `needs` a 503 reads as
// `notConfiguredMessage` and a 404 as `goneMessage` (a record the server no longer has) when one is
// given; any other failed answer is told with its status.
nlohmann::json contextBrowseResponse(const KivControlHelper& helper, const std::string& route, int timeout = 20,
                                     const std::optional<std::string>& needs = std::nullopt,
                                     const std::string& notConfiguredMessage = contextNotConfiguredMessage,
                                     const std::optional<std::string>& goneMessage = std::nullopt);

// The read path of the learning and knowledge features: their version and not-configured sentence.
nlohmann::json learningRoute(const KivControlHelper& helper, const std::string& route, int timeout = 20,
                             const std::string& needs = learningNeeds);

// The change path. An accepted status gives the answer's object (an empty one when it sent none),
// through the server text gate.
nlohmann::json contextMutateResponse(const KivControlHelper& helper, const std::string& route,
                                     const std::string& method = "POST",
                                     const std::optional<std::string>& body = std::nullopt, int timeout = 20,
                                     const std::string& needs = learningNeeds, const std::set<int>& accepted = {202});

// "Update the managed server to <needs> or newer for this (<route> is not there)."
std::string routeMissingMessage(const std::string& needs, const std::string& route);
