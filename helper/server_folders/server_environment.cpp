// Reads the two places the server's environment is configured in.

#include "server_folders/server_environment.h"

#include "frame/kiv_control_helper.h"
#include "records/launch_agent_property_list.h"
#include "server_folders/folder_paths.h"
#include "state/state_files.h"

// A missing record, or one without an environment, leaves its map empty, so later lookups need no
// separate case for it.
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

// Only the presence of a value counts here; unlike configuredFolder, this does not pass over an
// empty one.
std::optional<std::string> ServerEnvironmentSources::configuredValue(const std::string& key) const {
    if (auto value = environmentValue(manifest, key)) return value;
    return environmentValue(launchAgent, key);
}

// The test sees the standardized path, and links are resolved only for the folder that passes. A
// manifest folder that fails the test does not end the search: the launch agent's value is tried
// next.
std::optional<std::string> ServerEnvironmentSources::configuredFolder(
    const std::string& key, const std::function<bool(const std::filesystem::path&)>& serves) const {
    for (const Environment* environment : {&manifest, &launchAgent}) {
        auto value = environmentValue(*environment, key);
        if (!value || value->empty()) continue;
        const std::filesystem::path folder = standardizedPath(*value);
        if (serves(folder)) return resolvedPath(folder.string()).string();
    }
    return std::nullopt;
}

// For a key set in both places the launch agent's value stays, whereas configuredValue and
// configuredFolder look in the manifest first.
Environment ServerEnvironmentSources::merged() const {
    Environment environment = launchAgent;
    environment.insert(manifest.begin(), manifest.end());  // insert keeps what is already there
    return environment;
}

// Reads both records anew at each call; a caller with several questions can keep one
// ServerEnvironmentSources instead.
Environment serverEnvironment(const KivControlHelper& helper) { return ServerEnvironmentSources::read(helper).merged(); }
