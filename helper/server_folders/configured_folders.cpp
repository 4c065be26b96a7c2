// Finds the configured folders of the server in its configured and loaded environments.

#include "server_folders/configured_folders.h"

#include <filesystem>

#include "server_folders/folder_paths.h"

namespace fs = std::filesystem;

namespace {

// An empty value names no folder: it is not read as the helper's working folder.
std::optional<std::string> folderValue(const Environment& environment, const std::string& key) {
    auto value = environmentValue(environment, key);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

// Both the script and a runnable Python in its venv are needed, so a folder whose venv was never
// built does not count. The error-code form of exists turns an unreadable folder into false
// instead of an exception.
bool holdsWorkingBridge(const fs::path& folder) {
    std::error_code error;
    return fs::exists(folder / "kiv_api_bridge.py", error) && isExecutableFile(folder / "venv" / "bin" / "python3");
}

// Works through the keys of one environment in order of preference. Nothing means that no key
// settled the matter, which lets the caller try its next environment.
std::optional<MeetingsDirectoryInspection> inspectionOf(const Environment& environment) {
    std::optional<MeetingsDirectoryInspection> meetingsRoot;
    if (auto root = folderValue(environment, "KIV_MEETINGS_ROOT")) {
        meetingsRoot = inspectMeetingsDirectory(*root);
        // An unusable meetings root also ends the search, so its warning reaches the user instead
        // of being hidden by another folder. A multi-domain root is held back, because a valid
        // operations folder goes before it.
        if (meetingsRoot->layout == "direct" || meetingsRoot->layout == "invalid") return meetingsRoot;
    }
    // An operations folder that fails the inspection is dropped without its warning, and the
    // search goes on.
    if (auto operations = folderValue(environment, "KIV_OPERATIONS_DIR")) {
        auto inspection = inspectMeetingsDirectory(*operations);
        if (inspection.valid()) return inspection;
    }
    if (meetingsRoot && meetingsRoot->layout == "multi_domain") return meetingsRoot;
    if (auto scripts = folderValue(environment, "KIV_SCRIPTS_DIR")) {
        // For "/a/operations/scripts" the folder inspected is "/a/operations". Only a multi-domain
        // layout counts here, since the parent is a guess and not a setting.
        auto inspection = inspectMeetingsDirectory(standardizedPath(*scripts).parent_path().string());
        if (inspection.layout == "multi_domain") return inspection;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MeetingsDirectoryInspection> configuredMeetingsDirectoryInspection(
    const ServerEnvironmentSources& sources) {
    // A manifest setting always wins over the launch agent's.
    if (auto inspection = inspectionOf(sources.manifest)) return inspection;
    // Reached only when the manifest gave no inspection at all. An invalid one from the manifest
    // has already been returned.
    return inspectionOf(sources.launchAgent);
}

std::optional<MeetingsDirectoryInspection> configuredMeetingsDirectoryInspection(const KivControlHelper& helper) {
    return configuredMeetingsDirectoryInspection(ServerEnvironmentSources::read(helper));
}

// The path is returned for an invalid layout too, so a caller that needs a usable library must
// check the inspection itself.
std::optional<std::string> configuredOperationsDirectory(const KivControlHelper& helper) {
    auto inspection = configuredMeetingsDirectoryInspection(helper);
    if (!inspection) return std::nullopt;
    return inspection->path;
}

std::optional<std::string> configuredContextScriptsDirectory(const ServerEnvironmentSources& sources) {
    return sources.configuredFolder("KIV_SCRIPTS_DIR", holdsWorkingBridge);
}

std::optional<std::string> configuredContextScriptsDirectory(const KivControlHelper& helper) {
    return configuredContextScriptsDirectory(ServerEnvironmentSources::read(helper));
}

std::optional<std::string> dormantBridgeScriptsDirectory(const std::optional<RuntimeManifest>& manifest,
                                                         const ServerEnvironmentSources& sources) {
    const Environment environment = sources.merged();
    // A server told of any scripts folder, even an empty one, has no dormant bridge.
    if (environment.contains("KIV_SCRIPTS_DIR")) return std::nullopt;
    // The order of the bases decides which bridge is reported when several exist.
    std::vector<fs::path> bases;
    if (manifest && manifest->workDirectory && !manifest->workDirectory->empty()) {
        bases.emplace_back(*manifest->workDirectory);
    }
    if (auto operations = folderValue(environment, "KIV_OPERATIONS_DIR")) {
        const fs::path folder = standardizedPath(*operations);
        // With "/a/operations" configured, the parent finds "/a/operations/scripts" and
        // "/a/scripts", and the folder itself adds "/a/operations/operations/scripts".
        bases.push_back(folder.parent_path());
        bases.push_back(folder);
    }
    for (const fs::path& base : bases) {
        for (const char* subfolder : {"operations/scripts", "scripts"}) {
            const fs::path candidate = base / subfolder;
            if (holdsWorkingBridge(candidate)) return resolvedPath(candidate.string()).string();
        }
    }
    return std::nullopt;
}
