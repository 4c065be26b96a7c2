#pragma once
// The one judgement of a server's /api/health answer that the lifecycle gates, reconcile, in-place
// management and the status report share: is the server operational with its AI providers?

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "frame/http_response.h"

class KivControlHelper;

// Nothing when the health body reports an operational server ("status" and "server" both "ok")
// whose "features" has each expected provider true (the detected claude and codex when no set is
// given) and at least one of claude, codex and cursor true; else the sentence that says which
// condition failed first.
std::optional<std::string> providerCapabilityFailure(const KivControlHelper& helper,
                                                     const std::optional<nlohmann::json>& health,
                                                     const std::optional<std::set<std::string>>& expectedProviders);

// The same for the whole answer: no answer, or a status other than 200, fails before the body is read.
std::optional<std::string> managedHealthFailure(const KivControlHelper& helper,
                                                const std::optional<HTTPResponse>& response,
                                                const std::optional<std::set<std::string>>& expectedProviders);
