#pragma once
// The server's environment as the helper configured it: the active manifest's provider
// environment and the launch agent's "EnvironmentVariables", read once and asked many questions.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "frame/environment.h"
#include "records/runtime_records.h"
#include "frame/property_list.h"

class KivControlHelper;

// The value of a key in the environment the server job was loaded with, as launchd reports it;
// nothing when the job is not loaded or does not list the key.
using LoadedEnvironmentLookup = std::function<std::optional<std::string>(const std::string& key)>;

struct ServerEnvironmentSources {
    // The manifest's providerEnvironment; empty without a manifest or without the field.
    Environment manifest;
    // The launch agent's "EnvironmentVariables" when it is a string-to-string dictionary; empty
    // when the property list is missing, unreadable or holds something else there.
    Environment launchAgent;

    static ServerEnvironmentSources of(const std::optional<RuntimeManifest>& manifest,
                                       const std::optional<PropertyListDictionary>& launchAgentPropertyList);
    // Reads the manifest and the launch agent property list now.
    static ServerEnvironmentSources read(const KivControlHelper& helper);

    // What the helper last chose for a key: the manifest's entry when it has the key (even an
    // empty one), else the launch agent's, else nothing.
    std::optional<std::string> configuredValue(const std::string& key) const;
    // The folder configured for `key` that `serves`: the manifest's value, else the launch agent's,
    // each standardized (an empty value names no folder, never the working one) and passed over
    // when it does not serve; the folder with its links resolved. Nothing when neither serves.
    std::optional<std::string> configuredFolder(const std::string& key,
                                                const std::function<bool(const std::filesystem::path&)>& serves) const;

    // The environment the server is launched with: the launch agent's, completed by the manifest
    // entries whose keys it lacks (the launch agent wins where both have a key).
    Environment merged() const;
};

// ServerEnvironmentSources::read(helper).merged().
Environment serverEnvironment(const KivControlHelper& helper);
