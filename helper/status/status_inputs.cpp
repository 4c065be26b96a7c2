// Gathers the inputs of one status report.

#include "status/status_inputs.h"

#include "http/loopback_http.h"
#include "json/reply_members.h"
#include "frame/kiv_control_helper.h"
#include "platform/listeners.h"
#include "records/launch_agent_property_list.h"
#include "launch/launchctl_output.h"
#include "launch/launchd_control.h"
#include "server_answers/maintenance_status.h"
#include "state/ownership.h"
#include "pairing/pairing_token.h"
#include "state/state_files.h"
#include "verbs/current_runtime_state.h"
#include "verbs/runtime_state.h"

namespace {

constexpr int kHealthTimeoutSeconds = 12;
constexpr int kContextStatusTimeoutSeconds = 12;
// All that a listener outside this computer's server job is given to answer, every request
// together: whatever it says, it is no server of the job's, and a server started by hand answers in
// milliseconds, while one that never answers would hold the panel's refresh past its interval.
constexpr double kListenerOutsideTheJobSeconds = 3;

std::optional<nlohmann::json> jsonObjectOn200(const std::optional<HTTPResponse>& response) {
    if (!response || response->status != 200 || !response->body || !response->body->is_object()) return std::nullopt;
    return response->body;
}

std::optional<HTTPResponse> get(const KivControlHelper& helper, const std::string& path,
                                std::optional<std::string> token, int timeout, std::optional<double> deadline) {
    HTTPRequestOptions options;
    options.token = std::move(token);
    options.timeout = timeout;
    options.deadlineUptime = deadline;
    return localServerRequest(helper, path, options);
}

std::optional<nlohmann::json> contextStatus(const KivControlHelper& helper, std::optional<double> deadline) {
    std::string token;
    try {
        token = readToken(helper);
    } catch (const std::exception&) {
        return std::nullopt;  // no token, no request
    }
    return jsonObjectOn200(get(helper, "/api/context/status", token, kContextStatusTimeoutSeconds, deadline));
}

// Whether the owner check already says that what listens on the port is no process of this
// computer's server job (nor the legacy server managed in place): a server started by hand,
// another program.
bool listenerOutsideTheJob(const StatusInputs& inputs) {
    const OwnershipSnapshot& snapshot = inputs.snapshot;
    if (inputs.inPlace || snapshot.allListenerPIDs().empty()) return false;
    return !snapshot.serviceLoaded || !launchdOwnsListeners(snapshot, false);
}

// The print that told whether the job is loaded also answers every loaded key of the report. A
// job that is not loaded has no loaded values.
LoadedEnvironmentLookup loadedEnvironmentOf(const std::optional<CommandResult>& print, bool serviceLoaded) {
    std::optional<std::string> output;
    if (print && serviceLoaded) output = print->output;
    return [output = std::move(output)](const std::string& key) -> std::optional<std::string> {
        if (!output) return std::nullopt;
        return printedEnvironmentValue(*output, key);
    };
}

// The three requests, strictly one after another. Nothing can answer on a port no socket listens
// on, and asking would load the HTTP library into every poll of a stopped server for nothing. A
// server of another user of this computer is asked nothing: what it would answer (its Whisper, its
// agents, its version) is that user's, never shown as this user's. A listener outside the server
// job is asked within one short deadline for all three, so that its conflict, which the owner check
// has already found, is reported within one refresh even where it never answers.
void askServer(const KivControlHelper& helper, StatusInputs& inputs) {
    if (inputs.snapshot.anotherUserListens) return;
    const bool seenListening = !inputs.snapshot.listeners[kServerHTTPPort].empty();
    if (!seenListening && !portMayHaveListener(loopbackAPIPort(helper.environment()))) return;
    std::optional<double> deadline;
    if (listenerOutsideTheJob(inputs)) deadline = helper.clock().uptime() + kListenerOutsideTheJobSeconds;
    inputs.maintenance = maintenanceStatus(helper, std::nullopt, deadline);
    inputs.healthResponse = get(helper, "/api/health", std::nullopt, kHealthTimeoutSeconds, deadline);
    inputs.health = jsonObjectOn200(inputs.healthResponse);
    if (inputs.versionGate(kContextBrowserMinimumServer)) inputs.context = contextStatus(helper, deadline);
}

}  // namespace

std::optional<std::string> StatusInputs::effectiveVersion() const {
    if (auto version = stringMember(maintenanceObject(), "serverVersion")) return version;
    if (auto version = stringMember(healthObject(), "server_version")) return version;
    if (manifest) return manifest->version;
    return std::nullopt;
}

bool StatusInputs::versionGate(const std::string& minimum) const {
    auto version = effectiveVersion();
    return version && versionAtLeast(*version, minimum);
}

std::optional<std::string> StatusInputs::configuredValue(const std::string& key) const {
    return environments.configuredValue(key);
}

std::optional<std::string> StatusInputs::currentValue(const std::string& key) const {
    return running() ? loadedValue(key) : configuredValue(key);
}

StatusInputs gatherStatusInputs(const KivControlHelper& helper) {
    StatusInputs inputs;
    inputs.manifest = loadManifest(helper);
    const DomainReading domain = readDomain(helper);
    inputs.snapshot = stateSnapshot(helper, domain.serverPrint);
    inputs.loadedValue = loadedEnvironmentOf(domain.serverPrint, inputs.snapshot.serviceLoaded);
    inputs.serviceDisabled = domain.serverDisabled;
    inputs.recoveryLoaded = domain.recoveryLoaded;
    inputs.inPlace = inPlaceActive(helper);
    inputs.environments = ServerEnvironmentSources::of(inputs.manifest, launchAgentPropertyList(helper));
    askServer(helper, inputs);
    return inputs;
}
