// The helper is started by the application, by launchd or from a terminal, so its own PATH is
// often short: it finds node, npm and the coding tools itself and builds the PATH they run with.

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "process/tool_lookup.h"

#include "frame/kiv_control_helper.h"
#include "frame/whitespace_trim.h"
#include "text/natural_order.h"

namespace fs = std::filesystem;

namespace {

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

}  // namespace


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


std::vector<std::string> executableCandidates(const KivControlHelper& helper, const std::string& name) {
    std::vector<std::string> candidates;
    if (name == "codex") {
        appendUnique(candidates, "/Applications/Codex.app/Contents/Resources/codex");
        appendUnique(candidates, (helper.home() / "Applications/Codex.app/Contents/Resources/codex").string());
    }
    for (const auto& entry : splitSearchPath(environmentValue(helper.environment(), "PATH").value_or(""))) {
        appendUnique(candidates, entry + "/" + name);
    }
    for (const char* folder : {"/opt/homebrew/bin/", "/usr/local/bin/", "/usr/bin/", "/bin/"}) {
        appendUnique(candidates, folder + name);
    }
    for (const char* folder : {".local/bin", ".volta/bin", ".asdf/shims"}) {
        appendUnique(candidates, (helper.home() / folder / name).string());
    }
    if (name == "node" || name == "npm") {
        for (const auto& version : nvmVersionFolders(helper.home())) appendUnique(candidates, (version / "bin" / name).string());
    }
    return candidates;
}

std::optional<std::string> findExecutable(const KivControlHelper& helper, const std::string& name) {
    for (const auto& candidate : executableCandidates(helper, name)) {
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> resolveAgentBinary(const KivControlHelper& helper) {
    std::string configured = trimWhitespaceAndNewlines(environmentValue(helper.environment(), "KIV_CURSOR_AGENT_BIN").value_or(""));
    if (!configured.empty() && isExecutableFile(configured)) return configured;
    return findExecutable(helper, "agent");
}
