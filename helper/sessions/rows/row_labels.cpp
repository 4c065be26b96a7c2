#include "sessions/rows/row_labels.h"

#include <filesystem>

#include "sessions/rows/session_limits.h"
#include "text/redaction.h"
#include "text/unicode_text.h"
#include "frame/whitespace_trim.h"

namespace {

constexpr std::string_view kKeepWarmProofPrefix = "this is an automated local readiness check";
constexpr std::size_t kWorkingFolderMaxChars = 1024;

std::string lastPathComponent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed == "/") return "/";
    return std::filesystem::path(trimmed).filename().string();
}

// A Windows working folder ("D:\Notes\Home", also with "/"), as a transcript written there names it.
bool isWindowsPath(const std::string& text) {
    return text.size() > 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
           (text[2] == '\\' || text[2] == '/');
}

std::string windowsLastPathComponent(const std::string& path) {
    const size_t end = path.find_last_not_of("\\/");  // the drive letter at least
    const size_t separator = path.find_last_of("\\/", end);
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    return path.substr(start, end - start + 1);
}

std::string workspaceFolderName(std::string_view pathOrEncodedName) {
    const std::string trimmed = trimWhitespaceAndNewlines(std::string(pathOrEncodedName));
    if (trimmed.empty()) return "";
    if (trimmed.front() == '/') return lastPathComponent(trimmed);
    if (isWindowsPath(trimmed)) return windowsLastPathComponent(trimmed);
    const std::string name = trimmed.front() == '-' ? trimmed.substr(1) : trimmed;
    if (name.find(kWorkRepositoryName) != std::string::npos) return kWorkRepositoryName;
    // Case-insensitive search for the last "GitHub-"; ASCII folding keeps byte offsets intact.
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t marker = folded.rfind("github-");
    if (marker != std::string::npos) return name.substr(marker + 7);
    return lastPathComponent(trimmed);
}

// The project's part of a tool's encoded project folder name, before any bound.
std::string projectFolderName(const std::filesystem::path& projectFolder) {
    const std::string name = trimWhitespaceAndNewlines(projectFolder.filename().string());
    std::string label = workspaceFolderName(name);
    if (label != name || name.empty() || name.front() != '-') return label;
    // <home>/.<tool>/projects/<name>
    const std::string home = projectFolder.parent_path().parent_path().parent_path().lexically_normal().string();
    std::string encodedHome = home;
    while (encodedHome.size() > 1 && encodedHome.back() == '/') encodedHome.pop_back();
    for (char& c : encodedHome) {
        if (c == '/' || c == '.') c = '-';
    }
    // A project in the home folder itself is labelled by the home's own name.
    if (name == encodedHome) return lastPathComponent(home);
    if (encodedHome.size() > 1 && name.starts_with(encodedHome + "-")) label = name.substr(encodedHome.size());
    // The "-" of each "/" (and of the "." of a hidden folder) before the first folder name.
    const std::size_t first = label.find_first_not_of('-');
    return first == std::string::npos ? name : label.substr(first);
}

}  // namespace

std::string workspaceLabel(std::string_view pathOrEncodedName) {
    return redactedTitle(workspaceFolderName(pathOrEncodedName), titleRecordMaxChars);
}

std::string projectFolderLabel(const std::filesystem::path& projectFolder) {
    return redactedTitle(projectFolderName(projectFolder), titleRecordMaxChars);
}

std::string boundedWorkingFolder(std::string_view path) { return redactedTitle(path, kWorkingFolderMaxChars); }

std::string sessionFallbackTitle(const std::string& provider) {
    if (provider == "codex") return "Codex session";
    if (provider == "cursor") return "Cursor session";
    return "Claude session";
}

bool isKeepWarmSessionTitle(std::string_view title) {
    const std::string folded = unicode_text::lowercased(trimWhitespaceAndNewlines(std::string(title)));
    return folded == "ready" || folded.starts_with(kKeepWarmProofPrefix);
}
