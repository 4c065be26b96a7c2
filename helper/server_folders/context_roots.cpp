// Finds the folders of the Memory and Threads notes from the server's configured environment.

#include "server_folders/context_roots.h"

#include <algorithm>

#include "frame/kiv_control_helper.h"
#include "server_folders/folder_paths.h"
#include "frame/whitespace_trim.h"

namespace fs = std::filesystem;

namespace {

// The key's value as a standardized folder path; nothing when it is unset or blank.
std::optional<fs::path> pathOf(const Environment& environment, const std::string& key) {
    auto value = environmentValue(environment, key);
    if (!value) return std::nullopt;
    std::string trimmed = trimWhitespace(*value);
    if (trimmed.empty()) return std::nullopt;
    return standardizedPath(trimmed);
}

void appendOnce(std::vector<std::string>& list, const fs::path& path) {
    const std::string text = path.string();
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

}  // namespace

bool holdsContextFiles(const fs::path& folder) {
    for (const char* name : {"memory", "memories", "threads", "thread"}) {
        if (isFolderFollowingLinks(folder / name)) return true;
    }
    return false;
}

ContextRootResolution contextRootResolution(const KivControlHelper& helper, const ServerEnvironmentSources& sources) {
    const Environment environment = sources.merged();
    ContextRootResolution resolution;
    if (auto contextDirectory = pathOf(environment, "KIV_CONTEXT_DIR")) {
        // A configured notes folder is the only place notes are looked for.
        resolution.candidates = {contextDirectory->string()};
        resolution.suggested = contextDirectory->string();
        if (holdsContextFiles(*contextDirectory)) resolution.resolved = contextDirectory->string();
        return resolution;
    }
    if (auto operations = pathOf(environment, "KIV_OPERATIONS_DIR")) appendOnce(resolution.candidates, *operations);
    if (auto meetingsRoot = pathOf(environment, "KIV_MEETINGS_ROOT")) {
        appendOnce(resolution.candidates, *meetingsRoot);
        appendOnce(resolution.candidates, meetingsRoot->parent_path());
    }
    // The scripts folder sits in "operations/scripts", so its parent is the operations folder.
    if (auto scripts = pathOf(environment, "KIV_SCRIPTS_DIR")) appendOnce(resolution.candidates, scripts->parent_path());
    auto dataHome = pathOf(environment, "KIV_DATA_DIR");
    appendOnce(resolution.candidates, dataHome ? *dataHome : standardizedPath(helper.paths().configDir().string()));

    auto holding = std::find_if(resolution.candidates.begin(), resolution.candidates.end(),
                                [](const std::string& candidate) { return holdsContextFiles(candidate); });
    if (holding != resolution.candidates.end()) resolution.resolved = *holding;
    resolution.suggested = resolution.resolved ? resolution.resolved : resolution.candidates.front();
    return resolution;
}

ContextRootResolution contextRootResolution(const KivControlHelper& helper) {
    return contextRootResolution(helper, ServerEnvironmentSources::read(helper));
}

std::optional<std::string> configuredContextFilesDirectory(const ServerEnvironmentSources& sources) {
    // Unlike the resolution, the value is taken untrimmed and one without notes is passed over.
    return sources.configuredFolder("KIV_CONTEXT_DIR", holdsContextFiles);
}

std::optional<std::string> configuredContextFilesDirectory(const KivControlHelper& helper) {
    return configuredContextFilesDirectory(ServerEnvironmentSources::read(helper));
}
