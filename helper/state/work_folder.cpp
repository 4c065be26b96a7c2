// Validates the work folder a user chooses and finds the one the server uses now.

#include "state/work_folder.h"

#include <unistd.h>

#include <array>
#include <filesystem>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "records/launch_agent_property_list.h"
#include "state/state_files.h"
#include "frame/whitespace_trim.h"

namespace fs = std::filesystem;

namespace {

// The keys of the server's environment that name its work folder, in the order they are read.
constexpr std::array<const char*, 3> workFolderKeys{"KIV_WORKDIR", "DIROR_EROREZE_REDUVUV", "KIV_LAUNCH_DIR"};

// Any kind of item counts as a marker, a folder named "AGENTS.md" included.
bool itemExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool isWorkspace(const fs::path& folder) {
    for (const char* marker : {"AGENTS.md", "CLAUDE.md", ".kiv/manifest.json"}) {
        if (itemExists(folder / marker)) return true;
    }
    return false;
}

// Validation as a lookup: a folder that fails is simply not the answer.
std::optional<std::string> validOrNothing(const std::optional<std::string>& folder) {
    try {
        return validatedWorkDirectory(folder);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> validatedWorkDirectory(const std::optional<std::string>& folder) {
    if (!folder || folder->empty()) return std::nullopt;
    // Standardised before links are resolved, so "link/.." means the folder that holds the link.
    std::error_code error;
    const fs::path standardized = fs::absolute(*folder, error).lexically_normal();
    const fs::path resolved = error ? fs::path() : fs::canonical(standardized, error);
    if (error || !fs::is_directory(resolved, error)) throw HelperError("Selected work folder does not exist.");
    if (::access(resolved.c_str(), R_OK | X_OK) != 0) {
        throw HelperError("Selected work folder is not readable and traversable by Kiv.");
    }
    if (!isWorkspace(resolved)) {
        throw HelperError(
            "Selected folder is not a Kiv workspace (AGENTS.md, CLAUDE.md, or .kiv/manifest.json is required).");
    }
    return resolved.string();
}

std::optional<std::string> configuredWorkDirectory(const KivControlHelper& helper) {
    if (auto manifest = loadManifest(helper); manifest && manifest->workDirectory) {
        if (auto folder = validOrNothing(manifest->workDirectory)) return folder;
    }
    auto agent = launchAgentPropertyList(helper);
    auto variables = agent ? stringMapEntry(*agent, "EnvironmentVariables") : std::nullopt;
    if (!variables) return std::nullopt;
    return workFolderNamedBy([&](const std::string& key) { return environmentValue(*variables, key); });
}

std::optional<std::string> workFolderNamedBy(const EnvironmentValueOf& valueOf) {
    for (const char* key : workFolderKeys) {
        auto value = valueOf(key);
        if (!value) continue;
        if (auto folder = validOrNothing(trimWhitespaceAndNewlines(*value))) return folder;
    }
    return std::nullopt;
}
