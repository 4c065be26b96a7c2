// Builds the server's launch environment and carries its provider settings between manifests.

#include "launch/launch_environment.h"

#include <algorithm>
#include <vector>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "process/tool_lookup.h"
#include "records/launch_agent_property_list.h"
#include "launch/launch_path.h"

namespace {

using StringMap = std::map<std::string, std::string>;

// A separator goes in only once there is some text, so A and B give "A, B" and an empty list gives
// an empty text.
std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += separator;
        text += item;
    }
    return text;
}

// The execution-environment keys of a map, sorted (a std::map iterates in key order).
std::vector<std::string> executionKeysOf(const StringMap& environment) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : environment) {
        if (isExecutionEnvironmentKey(key)) keys.push_back(key);
    }
    return keys;
}

bool isAllowListed(const std::string& key) { return KivControlHelper::isProviderEnvironmentKey(key); }

// An empty value never overrides: a setting cleared in one place must not erase it everywhere.
void overlayNonEmptyAllowListed(StringMap& result, const StringMap& source) {
    // Keys off the allow-list are passed over silently; refusing execution keys is the caller's
    // task, before it overlays.
    for (const auto& [key, value] : source) {
        if (isAllowListed(key) && !value.empty()) result[key] = value;
    }
}

}  // namespace

// A key counts when it equals one of the exact names or starts with one of the prefixes.
// LD_LIBRARY_PATH matches by its prefix, while NODE_OPTIONS_EXTRA does not match, because
// NODE_OPTIONS must be the whole name.
bool isExecutionEnvironmentKey(const std::string& key) {
    static const char* const exactKeys[] = {"NODE_OPTIONS", "NODE_PATH", "TMPDIR",  "HTTP_PROXY",
                                            "HTTPS_PROXY",  "ALL_PROXY", "NO_PROXY"};
    static const char* const prefixes[] = {"DYLD_", "LD_", "NPM_CONFIG_"};
    return std::any_of(std::begin(exactKeys), std::end(exactKeys), [&](const char* exact) { return key == exact; }) ||
           std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](const char* prefix) { return key.starts_with(prefix); });
}

// The manifest's path wins over a search and is returned untested; writeLaunchAgent checks its
// version. The search runs only when the manifest names no node.
std::string manifestNode(const KivControlHelper& helper, const RuntimeManifest& manifest) {
    if (manifest.nodePath) return *manifest.nodePath;
    if (auto found = findExecutable(helper, "node")) return *found;
    throw HelperError("Node.js not found");
}

Environment launchEnvironment(const KivControlHelper& helper, const RuntimeManifest& manifest) {
    const std::string node = manifestNode(helper, manifest);
    // The provider settings go in first and the fixed entries are assigned over them, so a
    // provider variable named HOME or PATH cannot replace the helper's own value.
    Environment environment = manifest.providerEnvironment.value_or(StringMap{});
    environment["HOME"] = helper.home().string();
    environment["KIV_MANAGED"] = "1";
    environment["KIV_ENTRYPOINT"] = "kiv-control";
    environment["KIV_SERVER_VERSION"] = manifest.version;
    environment["KIV_SERVER_GENERATION_ID"] = launchGenerationID(manifest);
    // Without a work directory neither name is set here, rather than being set to an empty text.
    if (manifest.workDirectory) {
        environment["KIV_WORKDIR"] = *manifest.workDirectory;
        environment["DIROR_EROREZE_REDUVUV"] = *manifest.workDirectory;
    }
    environment["PATH"] = launchPath(helper, node);
    return environment;
}

// Merges three sources in rising priority: the previous manifest, the launch agent on disk, then
// the helper's own environment. A key that is "a" in the manifest, "b" in the agent and empty in
// the helper's environment ends as "b". Execution keys in the first two sources make it throw;
// from the helper's environment only allow-listed keys are taken, and others are ignored.
StringMap captureProviderEnvironment(const KivControlHelper& helper, const std::optional<RuntimeManifest>& previous) {
    const StringMap prior = previous ? previous->providerEnvironment.value_or(StringMap{}) : StringMap{};
    if (auto refused = executionKeysOf(prior); !refused.empty()) {
        throw HelperError("Unsupported execution environment in prior runtime: " + joined(refused, ", ") +
                          ". Remove it before adoption.");
    }
    StringMap result;
    for (const auto& [key, value] : prior) {
        // This base layer keeps empty values too; only the two overlays after it skip them.
        if (isAllowListed(key)) result[key] = value;
    }

    // With no readable agent, or one without this entry, the layer is left out and the manifest's
    // values stand.
    if (auto agent = launchAgentPropertyList(helper)) {
        if (auto variables = stringMapEntry(*agent, "EnvironmentVariables")) {
            // The check covers the agent's whole environment before any of it is merged, so one
            // refused key stops the adoption even when the rest is allow-listed.
            if (auto refused = executionKeysOf(*variables); !refused.empty()) {
                throw HelperError("Unsupported legacy execution environment: " + joined(refused, ", ") +
                                  ". Adoption is refused.");
            }
            overlayNonEmptyAllowListed(result, *variables);
        }
    }
    overlayNonEmptyAllowListed(result, helper.environment());
    return result;
}
