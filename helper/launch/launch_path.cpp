// The PATH the server and its node tools run with: the node's own folder, the coding tools' folders
// (found now, or once on the launch agent's PATH), then the system's, each once and standardized.
// It reads the launch agent's last list, so it sits above the records, not with the tool lookup.

#include "launch/launch_path.h"

#include <algorithm>
#include <filesystem>

#include "frame/kiv_control_helper.h"
#include "frame/property_list.h"
#include "process/tool_lookup.h"
#include "records/launch_agent_property_list.h"

namespace fs = std::filesystem;

namespace {

const char* const codingTools[] = {"claude", "codex", "agent"};

// "." and ".." removed and separators reduced, without resolving links; no trailing "/".
std::string standardizedFolder(const std::string& folder) {
    std::string text = fs::path(folder).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text == "." ? "" : text;
}

std::string folderHolding(const std::string& file) { return fs::path(file).parent_path().string(); }

}  // namespace

std::vector<std::string> launchPathDirectories(const KivControlHelper& helper, const std::string& node) {
    std::vector<std::string> folders{folderHolding(node)};
    for (const char* tool : codingTools) {
        if (auto found = findExecutable(helper, tool)) folders.push_back(folderHolding(*found));
    }
    for (const char* folder : {".local/bin", ".volta/bin", ".asdf/shims"}) folders.push_back((helper.home() / folder).string());
    folders.push_back("/Applications/ChatGPT.app/Contents/Resources");
    folders.push_back("/Applications/Codex.app/Contents/Resources");
    // Folders where the user once had a coding tool stay on every newly written PATH, even when
    // this process does not see them on its own PATH.
    if (auto agent = launchAgentPropertyList(helper)) {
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

std::string launchPath(const KivControlHelper& helper, const std::string& node) {
    return joinedSearchPath(launchPathDirectories(helper, node), ':');
}

Environment nodeToolEnvironment(const KivControlHelper& helper, const std::string& node) {
    Environment environment = helper.environment();
    environment["PATH"] = launchPath(helper, node);
    environment["NPM_CONFIG_UPDATE_NOTIFIER"] = "false";
    // Node's own warnings (Node 24 warns of a call npm 12 makes) go to standard error, which is
    // read together with npm's JSON answer.
    environment["NODE_NO_WARNINGS"] = "1";
    return environment;
}
