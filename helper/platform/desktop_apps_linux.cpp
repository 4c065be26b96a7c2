// On Linux a desktop app is found through its desktop entry in the XDG applications folders
// ($XDG_DATA_HOME, else ~/.local/share, then each folder of $XDG_DATA_DIRS, else /usr/local/share
// and /usr/share): the entry's Exec program, resolved to an executable regular file, and its
// StartupWMClass (else the class the app's windows carry by default).
#include "platform/desktop_apps.h"

#include <unistd.h>

#include <array>
#include <sstream>
#include <vector>

// readBoundedRegularFile, shared with kiv-launchd.
#include "kiv_common/bounded_input.h"
#include "frame/whitespace_trim.h"

namespace {

struct LinuxDesktopApp {
    const char* bundlePath;
    std::vector<std::string> entryNames;
    const char* windowClass;
};

// The desktop entries the Linux packages of these apps install; built at the first question, not
// at the start of every helper run.
const std::array<LinuxDesktopApp, 4>& linuxDesktopApps() {
    static const std::array<LinuxDesktopApp, 4> apps{{
        {"/Applications/Cursor.app", {"cursor.desktop", "co.anysphere.cursor.desktop"}, "Cursor"},
        {"/Applications/Codex.app", {"codex.desktop", "com.openai.codex.desktop"}, "Codex"},
        {"/Applications/ChatGPT.app", {"chatgpt.desktop", "com.openai.chatgpt.desktop"}, "ChatGPT"},
        {"/Applications/Claude.app", {"claude-desktop.desktop", "claude.desktop", "com.anthropic.claude.desktop"},
         "Claude"},
    }};
    return apps;
}

// Desktop entries are a few KiB; anything larger is not one.
constexpr std::size_t kMaximumEntryBytes = 64 * 1024;

std::vector<std::string> splitColons(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ':')) {
        if (!part.empty() && part.front() == '/') parts.push_back(part);
    }
    return parts;
}

std::vector<std::filesystem::path> applicationFolders(const std::filesystem::path& home, const Environment& environment) {
    std::vector<std::filesystem::path> folders;
    const auto dataHome = environmentValue(environment, "XDG_DATA_HOME");
    folders.push_back((dataHome && !dataHome->empty() && dataHome->front() == '/' ? std::filesystem::path(*dataHome)
                                                                                    : home / ".local/share") /
                      "applications");
    const auto dataDirs = environmentValue(environment, "XDG_DATA_DIRS");
    std::vector<std::string> dirs = splitColons(dataDirs.value_or(""));
    if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
    for (const std::string& dir : dirs) folders.push_back(std::filesystem::path(dir) / "applications");
    return folders;
}

struct DesktopEntryFields {
    std::string exec;
    std::string windowClass;
};

// The Exec and StartupWMClass keys of the [Desktop Entry] group; other groups (actions) skipped.
std::optional<DesktopEntryFields> readDesktopEntry(const std::filesystem::path& file) {
    const auto text = readBoundedRegularFile(file, kMaximumEntryBytes);
    if (!text) return std::nullopt;
    DesktopEntryFields fields;
    bool inMainGroup = false;
    std::stringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trimWhitespace(line);
        if (!line.empty() && line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trimWhitespace(line.substr(0, equals));
        const std::string value = trimWhitespace(line.substr(equals + 1));
        if (key == "Exec") fields.exec = value;
        if (key == "StartupWMClass") fields.windowClass = value;
    }
    return fields;
}

// The program of an Exec line: its first word, quotes removed; field codes never reach it.
std::string execProgram(const std::string& exec) {
    if (exec.empty()) return {};
    if (exec.front() == '"') {
        const auto close = exec.find('"', 1);
        return close == std::string::npos ? std::string{} : exec.substr(1, close - 1);
    }
    return exec.substr(0, exec.find_first_of(" \t"));
}

bool isAbsoluteExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    return path.is_absolute() && std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> resolvedProgram(const std::string& program, const Environment& environment) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) {
        return isAbsoluteExecutableFile(program) ? std::optional<std::filesystem::path>(program) : std::nullopt;
    }
    std::string searchPath = environmentValue(environment, "PATH").value_or("");
    if (searchPath.empty()) searchPath = "/usr/local/bin:/usr/bin:/bin";
    for (const std::string& folder : splitColons(searchPath)) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (isAbsoluteExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<InstalledDesktopApp> installedDesktopApp(const DesktopAppCandidate& candidate,
                                                       const std::filesystem::path& home,
                                                       const Environment& environment) {
    for (const LinuxDesktopApp& app : linuxDesktopApps()) {
        if (candidate.bundlePath != app.bundlePath) continue;
        for (const std::filesystem::path& folder : applicationFolders(home, environment)) {
            for (const std::string& name : app.entryNames) {
                const auto entry = readDesktopEntry(folder / name);
                if (!entry) continue;
                const auto program = resolvedProgram(execProgram(entry->exec), environment);
                if (!program) continue;
                return InstalledDesktopApp{program->string(),
                                           entry->windowClass.empty() ? std::string(app.windowClass) : entry->windowClass};
            }
        }
    }
    return std::nullopt;
}

bool isApplicationInstalled(const std::string& bundleId, const std::filesystem::path& home,
                            const Environment& environment) {
    if (bundleId.empty() || bundleId.find('/') != std::string::npos) return false;
    for (const std::filesystem::path& folder : applicationFolders(home, environment)) {
        if (readBoundedRegularFile(folder / (bundleId + ".desktop"), kMaximumEntryBytes)) return true;
    }
    return false;
}
