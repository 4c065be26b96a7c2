// Judges a health answer: operational server, provider capabilities, available providers.

#include "server_answers/provider_health.h"

#include "json/reply_members.h"
#include "server_answers/runtime_proof.h"

namespace {

// Changes only a leading ASCII letter, so "codex" becomes "Codex" whatever the locale, and an
// empty name stays empty.
std::string capitalized(std::string name) {
    if (!name.empty() && name.front() >= 'a' && name.front() <= 'z') name.front() = static_cast<char>(name.front() - 'a' + 'A');
    return name;
}

// A feature that is absent or not a boolean counts as unavailable.
bool providerAvailable(const nlohmann::json* features, const std::string& provider) {
    return boolMember(features, provider) == true;
}

}  // namespace

// The result is a failure sentence, so an empty optional means healthy; callers must not read a
// returned value as success.
std::optional<std::string> providerCapabilityFailure(const KivControlHelper& helper,
                                                     const std::optional<nlohmann::json>& health,
                                                     const std::optional<std::set<std::string>>& expectedProviders) {
    if (!health || !health->is_object()) return "health endpoint returned no JSON payload";
    const nlohmann::json* body = &*health;
    if (stringMember(body, "status") != "ok" || stringMember(body, "server") != "ok") {
        return "health payload does not report an operational server";
    }
    const nlohmann::json* features = objectMember(body, "features");
    if (!features) return "health payload is missing provider capabilities";
    // A std::set walks its names in ascending order, so the first unavailable one is reported.
    const std::set<std::string> providers = expectedProviders ? *expectedProviders : detectedManagedProviders(helper);
    // An empty set passes this loop untested, whether it was given or detected, and leaves the
    // verdict to the final check.
    for (const std::string& provider : providers) {
        if (!providerAvailable(features, provider)) {
            return capitalized(provider) + " is installed but unavailable to the managed server";
        }
    }
    // Needed even after the loop above, because an empty set demands nothing. Cursor counts here
    // although detection never puts it in the set: with nothing expected and only "cursor" true,
    // the server is healthy.
    for (const char* provider : {"claude", "codex", "cursor"}) {
        if (providerAvailable(features, provider)) return std::nullopt;
    }
    return "managed server reports no available AI provider";
}

std::optional<std::string> managedHealthFailure(const KivControlHelper& helper,
                                                const std::optional<HTTPResponse>& response,
                                                const std::optional<std::set<std::string>>& expectedProviders) {
    if (!response) return "health endpoint did not answer";
    // Judged before the body, so a 503 whose body says "ok" still fails, and the sentence names
    // the HTTP status.
    if (response->status != 200) return "health endpoint returned HTTP " + std::to_string(response->status);
    return providerCapabilityFailure(helper, response->body, expectedProviders);
}
