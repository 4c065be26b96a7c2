// Arguments, evidence and the choice of apply routine, shared by the setting commands.

#include "settings/setting_road.h"

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "http/loopback_http.h"
#include "server_answers/maintenance_status.h"
#include "state/state_files.h"
#include "settings/in_place_environment_change.h"
#include "settings/managed_environment_change.h"
#include "verbs/runtime_state.h"
#include "frame/whitespace_trim.h"

// Gives the setting commands their common steps: fetch the argument, normalise it, probe the
// server and choose who applies the change. Parsing and probing report a miss as an empty optional
// or false, leaving the wording of the refusal to the command. Only a missing argument and a
// server that nobody manages throw from here.
std::string requiredArgument(const CommandArguments& args, const std::string& missingMessage) {
    auto value = args.positional();
    if (!value) throw HelperError(missingMessage);
    return *value;
}

std::string normalisedSetting(const std::string& raw) {
    std::string value = trimWhitespaceAndNewlines(raw);
    for (char& character : value) {
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    }
    return value;
}

// " ON " gives "1", while "1", "true" and an empty text give nothing.
std::optional<std::string> switchDigit(const std::string& raw) {
    const std::string value = normalisedSetting(raw);
    if (value == "on") return "1";
    if (value == "off") return "0";
    return std::nullopt;
}

std::optional<nlohmann::json> healthProbe(const KivControlHelper& helper, int timeoutSeconds) {
    HTTPRequestOptions options;
    options.timeout = timeoutSeconds;
    const auto response = localServerRequest(helper, "/api/health", options);
    // The status is not looked at, so an error reply that carries a body still counts as an
    // answer.
    if (!response || !response->body) return std::nullopt;
    return response->body;
}

bool stoppedManifestProves(const KivControlHelper& helper, const std::string& minimum) {
    const auto manifest = loadManifest(helper);
    // A manifest whose desired state is anything but "stopped" proves nothing, however new its
    // version.
    return manifest && manifest->desiredState == "stopped" && versionAtLeast(manifest->version, minimum);
}

AppliedChange applyEnvironmentChange(KivControlHelper& helper, const EnvironmentChange& change) {
    // The manifest is asked first, so it wins even if in-place management is also active.
    if (const auto manifest = loadManifest(helper)) return applyManagedProviderEnvironment(helper, change, *manifest);
    if (inPlaceActive(helper)) return applyInPlaceProviderEnvironment(helper, change);
    throw HelperError("Install the managed server or choose Manage in place first.");
}
