// Path forms and folder tests shared by the folder settings and the status report.

#include "server_folders/folder_paths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path standardizedPath(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    fs::path normal = absolute.lexically_normal();
    // "/a/b/" keeps an empty last element; the folder is "/a/b".
    if (normal.has_parent_path() && normal.filename().empty()) normal = normal.parent_path();
    return normal;
}

fs::path resolvedPath(const std::string& path) {
    const fs::path standardized = standardizedPath(path);
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(standardized, error);
    return error ? standardized : resolved;
}

bool directoryExists(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

bool isFolderFollowingLinks(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::status(path, error));
}

bool isExecutableFile(const fs::path& path) {
    struct stat attributes {};
    if (::stat(path.c_str(), &attributes) != 0 || !S_ISREG(attributes.st_mode)) return false;
    return ::access(path.c_str(), X_OK) == 0;
}
