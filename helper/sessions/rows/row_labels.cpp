#include "sessions/rows/row_labels.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "sessions/rows/encoded_project_path.h"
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

// The folder name `found` leads to, or the encoded `rest` read as the path below `base` when the
// disk holds no such folder: without the "-" of each "/" (and of the "." of a hidden folder) before
// its first folder name, or `base`'s own name when nothing is below it.
std::string labelBelow(FolderSearch& search, const std::filesystem::path& base, std::string_view rest) {
    if (auto found = search.decoded(base, rest)) return found->filename().string();
    const std::size_t first = rest.find_first_not_of('-');
    return first == std::string_view::npos ? lastPathComponent(base.string()) : std::string(rest.substr(first));
}

// The ways an encoded path (no leading "-") may begin with another user's home folder: "home-<user>",
// "Users-<user>" (a user name may itself hold "-" or "."), or "root"; each with what follows it.
struct EncodedHome {
    std::filesystem::path home;
    std::string_view rest;
};

std::vector<EncodedHome> otherHomesIn(std::string_view encoded) {
    std::vector<EncodedHome> homes;
    if (encoded == "root" || encoded.starts_with("root-")) {
        homes.push_back({"/root", encoded.substr(std::min(encoded.size(), std::size_t{5}))});
        return homes;
    }
    for (const std::string_view parent : {std::string_view("home"), std::string_view("Users")}) {
        if (!encoded.starts_with(parent) || encoded.size() < parent.size() + 2 || encoded[parent.size()] != '-') continue;
        const std::string_view user = encoded.substr(parent.size() + 1);
        for (std::size_t end = user.find('-', 1);; end = user.find('-', end + 1)) {
            const std::string_view name = user.substr(0, end);
            const std::string_view rest = end == std::string_view::npos ? std::string_view() : user.substr(end + 1);
            homes.push_back({std::filesystem::path("/") / std::string(parent) / std::string(name), rest});
            if (end == std::string_view::npos) break;
        }
    }
    return homes;
}

// The project's part of a tool's encoded project folder name, before any bound. The path is read
// below the home folder the tool's folder lies in; a name of another user's home (a restored
// backup, a changed user name) is read as a home too, below this one where the disk holds its
// folders; and a name the disk can decode names the folder it decodes to. Every reading it tries
// spends the one `search`.
std::string projectFolderName(const std::filesystem::path& projectFolder, FolderSearch& search) {
    const std::string name = trimWhitespaceAndNewlines(projectFolder.filename().string());
    const std::string label = workspaceFolderName(name);
    // A name that begins with no "-" encodes no path (Cursor's own names) and stays as it is.
    if (label != name || name.empty() || name.front() != '-') return label;
    const std::string_view encoded = std::string_view(name).substr(1);
    // <home>/.<tool>/projects/<name>
    const std::filesystem::path home = projectFolder.parent_path().parent_path().parent_path().lexically_normal();
    std::string homeText = home.string();
    while (homeText.size() > 1 && homeText.back() == '/') homeText.pop_back();
    const std::string encodedHome = toolEncodedName(std::string_view(homeText).substr(homeText.starts_with('/') ? 1 : 0));
    // A project in the home folder itself is labelled by the home's own name.
    if (!encodedHome.empty() && encoded == encodedHome) return lastPathComponent(homeText);
    if (!encodedHome.empty() && encoded.starts_with(encodedHome + "-")) {
        return labelBelow(search, home, encoded.substr(encodedHome.size() + 1));
    }
    const std::vector<EncodedHome> otherHomes = otherHomesIn(encoded);
    if (!otherHomes.empty()) {
        if (auto found = search.decoded("/", encoded)) return found->filename().string();
        for (const EncodedHome& other : otherHomes) {
            if (auto found = search.decoded(home, other.rest)) return found->filename().string();
        }
        return labelBelow(search, otherHomes.front().home, otherHomes.front().rest);
    }
    if (auto found = search.decoded("/", encoded)) return found->filename().string();
    const std::size_t first = name.find_first_not_of('-');
    return first == std::string::npos ? name : name.substr(first);
}

// The labels of project folders made so far, kept for the life of the process within a byte bound,
// so that the transcripts of one folder, and every list of one run, read its name back once.
class LabelStore {
public:
    std::optional<std::string> kept(const std::filesystem::path& folder) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto known = labels_.find(folder);
        return known != labels_.end() ? std::optional(known->second) : std::nullopt;
    }
    void keep(const std::filesystem::path& folder, const std::string& label) {
        const std::size_t bytes = folder.native().size() + label.size() + kKeptEntryOverhead;
        std::lock_guard<std::mutex> lock(mutex_);
        if (keptBytes_ + bytes <= kKeptLabelBytes && labels_.emplace(folder, label).second) keptBytes_ += bytes;
    }

private:
    static constexpr std::size_t kKeptLabelBytes = 1024 * 1024;
    // What the map spends on each kept label besides its texts.
    static constexpr std::size_t kKeptEntryOverhead = 128;

    std::mutex mutex_;
    std::map<std::filesystem::path, std::string> labels_;
    std::size_t keptBytes_ = 0;
};

LabelStore& labelStore() {
    static LabelStore store;
    return store;
}
}  // namespace

std::string workspaceLabel(std::string_view pathOrEncodedName) {
    const std::string trimmed = trimWhitespaceAndNewlines(std::string(pathOrEncodedName));
    std::string label = workspaceFolderName(trimmed);
    // A label read from an encoded name holds a credential as the encoding wrote it.
    if (!trimmed.starts_with('/') && !isWindowsPath(trimmed)) label = redactEncodedSecrets(label);
    return redactedTitle(label, titleRecordMaxChars);
}

std::string projectFolderLabel(const std::filesystem::path& projectFolder, FolderSearch& search) {
    if (auto label = labelStore().kept(projectFolder)) return *label;
    std::string label =
        redactedTitle(redactEncodedSecrets(projectFolderName(projectFolder, search)), titleRecordMaxChars);
    // A label the time cut short is the one the name reads as without the disk: the next run may do better.
    if (!search.cutForTime()) labelStore().keep(projectFolder, label);
    return label;
}

std::string projectFolderLabel(const std::filesystem::path& projectFolder) {
    FolderSearch search;
    return projectFolderLabel(projectFolder, search);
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
