// The helper's state lives in folders only the user can enter, and it never works through a
// symbolic link placed where it expects one of its own folders or a file that it trusts.

#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <vector>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"

namespace fs = std::filesystem;

namespace {

constexpr mode_t privateFolderMode = 0700;

[[noreturn]] void throwPlatformError(const char* operation, const fs::path& path, int error) {
    throw fs::filesystem_error(operation, path, std::error_code(error, std::generic_category()));
}

// The item at `path` itself (a link in the last component is not followed); nothing when no
// item is there. Any other failure to read its attributes is the platform's error.
std::optional<struct stat> itemAttributes(const fs::path& path) {
    struct stat attributes {};
    if (lstat(path.c_str(), &attributes) == 0) return attributes;
    if (errno == ENOENT) return std::nullopt;
    throwPlatformError("Could not read attributes", path, errno);
}

bool setPrivateMode(const fs::path& folder) { return chmod(folder.c_str(), privateFolderMode) == 0; }

// mkdir -p where every folder made is private at once, whatever the file-creation mask. A folder
// that another helper process makes in the meantime counts as made.
void createFolderWithParents(const fs::path& folder) {
    std::vector<fs::path> missing;
    for (fs::path current = folder; !current.empty() && !itemAttributes(current); current = current.parent_path()) {
        missing.push_back(current);
    }
    for (auto item = missing.rbegin(); item != missing.rend(); ++item) {
        if (mkdir(item->c_str(), privateFolderMode) == 0) {
            if (!setPrivateMode(*item)) throwPlatformError("Could not set permissions", *item, errno);
        } else if (errno != EEXIST) {
            throwPlatformError("Could not create folder", *item, errno);
        }
    }
}

}  // namespace

void KivControlHelper::ensureDirectories() const {
    for (const fs::path* folder : {&paths_.support(), &paths_.runtimeRoot(), &paths_.generations(), &paths_.stagingRoot(),
                                   &paths_.stableBin(), &paths_.logs(), &paths_.configDir(), &paths_.certsDir()}) {
        ensurePrivateDirectory(*folder);
    }
    ensurePrivateDirectory(paths_.plistURL().parent_path());
}

void KivControlHelper::ensurePrivateDirectory(const fs::path& folder) const {
    const std::string unsafe = "Unsafe directory path: " + redactPath(folder.string());
    // A dangling link counts as present and is refused: creating "through" it would make a folder
    // wherever the link points.
    auto attributes = itemAttributes(folder);
    if (!attributes) {
        createFolderWithParents(folder);
        attributes = itemAttributes(folder);
    }
    if (!attributes || !S_ISDIR(attributes->st_mode)) throw HelperError(unsafe);
    // Set again on an existing folder whose mode was widened since; one already private is left
    // untouched, so that a command that only reads works on a home that refuses writes for a while.
    if ((attributes->st_mode & 07777) != privateFolderMode && !setPrivateMode(folder)) {
        throwPlatformError("Could not set permissions", folder, errno);
    }
}

void KivControlHelper::validatePrivateRegularFile(const fs::path& file) const {
    struct stat attributes {};
    if (lstat(file.c_str(), &attributes) != 0) throwPlatformError("Could not read attributes", file, errno);
    if (!S_ISREG(attributes.st_mode)) throw HelperError("Unsafe file path: " + redactPath(file.string()));
}

std::string KivControlHelper::redactPath(const std::string& path) const {
    std::string homeText = home_.string();
    while (!homeText.empty() && homeText.back() == '/') homeText.pop_back();
    if (path == homeText) return "~";
    if (path.size() > homeText.size() && path.compare(0, homeText.size(), homeText) == 0 &&
        path[homeText.size()] == '/') {
        return "~" + path.substr(homeText.size());
    }
    return path;
}
