// Finding a legacy server's folder and token through its launch agent.

#include "pairing/legacy_server.h"

#include <filesystem>

#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "records/launch_agent_property_list.h"
#include "pairing/pairing_token.h"

namespace {

std::optional<std::string> nonEmptyVariable(const PropertyListDictionary& agent, const std::string& key) {
    const auto variables = stringMapEntry(agent, "EnvironmentVariables");
    if (!variables) return std::nullopt;
    const auto found = variables->find(key);
    // An empty value counts as not set, so the callers go on to their next source.
    if (found == variables->end() || found->second.empty()) return std::nullopt;
    return found->second;
}

std::optional<std::string> appDirOf(const PropertyListDictionary& agent) {
    if (auto folder = nonEmptyVariable(agent, "KIV_GLASSES_APP_DIR")) return folder;
    const auto workingDirectory = agent.find("WorkingDirectory");
    if (workingDirectory != agent.end()) {
        // A value that is not a string gives a null pointer and is passed over like an empty one.
        if (const std::string* text = workingDirectory->second.string(); text && !text->empty()) return *text;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> legacyAppDir(const KivControlHelper& helper) {
    const auto agent = launchAgentPropertyList(helper);
    if (!agent) return std::nullopt;
    // With KIV_GLASSES_APP_DIR empty and WorkingDirectory "/srv/kiv", this gives "/srv/kiv".
    return appDirOf(*agent);
}

// The launch agent is read once for both of its answers.
std::optional<std::string> legacyApiToken(const KivControlHelper& helper) {
    const auto agent = launchAgentPropertyList(helper);
    if (!agent) return std::nullopt;
    // A token in the launch agent settles it, and the ".env" is then not opened.
    if (auto token = nonEmptyVariable(*agent, "KIV_API_TOKEN")) return token;
    // Takes the folder from the dictionary already in hand by the same rule as legacyAppDir, so
    // token and folder come from one state of the agent.
    const auto folder = appDirOf(*agent);
    if (!folder) return std::nullopt;
    return readEnvToken(std::filesystem::path(*folder) / ".env");
}
