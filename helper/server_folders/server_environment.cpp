// Reads the two places the server's environment is configured in.

#include "server_folders/server_environment.h"

#include "frame/kiv_control_helper.h"
#include "records/launch_agent_property_list.h"
#include "runtime/state_files.h"

ServerEnvironmentSources ServerEnvironmentSources::of(
    const std::optional<RuntimeManifest>& manifest,
    const std::optional<PropertyListDictionary>& launchAgentPropertyList) {
    ServerEnvironmentSources sources;
    if (manifest && manifest->providerEnvironment) sources.manifest = *manifest->providerEnvironment;
    if (launchAgentPropertyList) {
        if (auto variables = stringMapEntry(*launchAgentPropertyList, "EnvironmentVariables")) {
            sources.launchAgent = std::move(*variables);
        }
    }
    return sources;
}

ServerEnvironmentSources ServerEnvironmentSources::read(const KivControlHelper& helper) {
    return of(loadManifest(helper), launchAgentPropertyList(helper));
}

std::optional<std::string> ServerEnvironmentSources::configuredValue(const std::string& key) const {
    if (auto value = environmentValue(manifest, key)) return value;
    return environmentValue(launchAgent, key);
}

Environment ServerEnvironmentSources::merged() const {
    Environment environment = launchAgent;
    environment.insert(manifest.begin(), manifest.end());  // insert keeps what is already there
    return environment;
}

Environment serverEnvironment(const KivControlHelper& helper) { return ServerEnvironmentSources::read(helper).merged(); }
