// The helper is started by the application, by launchd or from a terminal, so its own PATH is
// often short: it finds node, npm and the coding tools itself and builds the PATH they run with.

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "text/natural_order.h"
#include "frame/whitespace_trim.h"

namespace fs = std::filesystem;

namespace {

const char* const codingTools[] = {"claude", "codex", "agent"};

// An existing regular file (links followed) that this user may run. A folder of the tool's name
// on PATH is passed over: it could never be started.
bool isExecutableFile(const std::string& path) {
    struct stat attributes {};
    if (stat(path.c_str(), &attributes) != 0 || !S_ISREG(attributes.st_mode)) return false;
    return access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> splitSearchPath(const std::string& text) {
    std::vector<std::string> entries;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) entries.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

void appendUnique(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

std::string joinedSearchPath(const std::vector<std::string>& items, char separator) {
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += separator;
        text += item;
    }
    return text;
}

// The installed nvm versions, newest first by their folder names; none when nvm is absent.
std::vector<fs::path> nvmVersionFolders(const fs::path& home) {
    std::vector<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator entries(home / ".nvm/versions/node", error), end; !error && entries != end;
         entries.increment(error)) {
        folders.push_back(entries->path());
    }
    std::sort(folders.begin(), folders.end(), [](const fs::path& left, const fs::path& right) {
        return compareNaturally(left.filename().string(), right.filename().string()) > 0;
    });
    return folders;
}

// "." and ".." removed and separators reduced, without resolving links; no trailing "/".
std::string standardizedFolder(const std::string& folder) {
    std::string text = fs::path(folder).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text == "." ? "" : text;
}

std::string folderHolding(const std::string& file) { return fs::path(file).parent_path().string(); }

}  // namespace

std::vector<std::string> KivControlHelper::executableCandidates(const std::string& name) const {
    std::vector<std::string> candidates;
    if (name == "codex") {
        appendUnique(candidates, "/Applications/Codex.app/Contents/Resources/codex");
        appendUnique(candidates, (home_ / "Applications/Codex.app/Contents/Resources/codex").string());
    }
    for (const auto& entry : splitSearchPath(environmentValue(environment_, "PATH").value_or(""))) {
        appendUnique(candidates, entry + "/" + name);
    }
    for (const char* folder : {"/opt/homebrew/bin/", "/usr/local/bin/", "/usr/bin/", "/bin/"}) {
        appendUnique(candidates, folder + name);
    }
    for (const char* folder : {".local/bin", ".volta/bin", ".asdf/shims"}) {
        appendUnique(candidates, (home_ / folder / name).string());
    }
    if (name == "node" || name == "npm") {
        for (const auto& version : nvmVersionFolders(home_)) appendUnique(candidates, (version / "bin" / name).string());
    }
    return candidates;
}

std::optional<std::string> KivControlHelper::findExecutable(const std::string& name) const {
    for (const auto& candidate : executableCandidates(name)) {
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> KivControlHelper::launchPathDirectories(const std::string& node) const {
    std::vector<std::string> folders{folderHolding(node)};
    for (const char* tool : codingTools) {
        if (auto found = findExecutable(tool)) folders.push_back(folderHolding(*found));
    }
    for (const char* folder : {".local/bin", ".volta/bin", ".asdf/shims"}) folders.push_back((home_ / folder).string());
    folders.push_back("/Applications/ChatGPT.app/Contents/Resources");
    folders.push_back("/Applications/Codex.app/Contents/Resources");
    // Folders where the user once had a coding tool stay on every newly written PATH, even when
    // this process does not see them on its own PATH.
    if (auto agent = launchAgentPropertyList()) {
        auto variables = stringMapEntry(*agent, "EnvironmentVariables");
        auto previousPath = variables ? environmentValue(*variables, "PATH") : std::nullopt;
        for (const auto& entry : splitSearchPath(previousPath.value_or(""))) {
            bool holdsTool = std::any_of(std::begin(codingTools), std::end(codingTools),
                                         [&](const char* tool) { return isExecutableFile(entry + "/" + tool); });
            if (entry.starts_with("/") && holdsTool) folders.push_back(entry);
        }
    }
    for (const char* folder : {"/opt/homebrew/bin", "/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"}) {
        folders.push_back(folder);
    }

    std::vector<std::string> standardized;
    for (const auto& folder : folders) {
        std::string text = standardizedFolder(folder);
        if (!text.empty()) appendUnique(standardized, text);
    }
    return standardized;
}

Environment KivControlHelper::nodeToolEnvironment(const std::string& node) const {
    Environment environment = environment_;
    environment["PATH"] = joinedSearchPath(launchPathDirectories(node), ':');
    environment["NPM_CONFIG_UPDATE_NOTIFIER"] = "false";
    return environment;
}

std::optional<std::string> KivControlHelper::resolveAgentBinary() const {
    std::string configured = trimWhitespaceAndNewlines(environmentValue(environment_, "KIV_CURSOR_AGENT_BIN").value_or(""));
    if (!configured.empty() && isExecutableFile(configured)) return configured;
    return findExecutable("agent");
}
