#pragma once
// How the settings code names folders: absolute, without "." and ".." components and without a
// trailing slash ("standardized"), and optionally with every symbolic link resolved.

#include <filesystem>
#include <string>

// The path made absolute, with "." and ".." removed lexically and no trailing slash.
std::filesystem::path standardizedPath(const std::string& path);

// The standardized path with every symbolic link that exists in it resolved.
std::filesystem::path resolvedPath(const std::string& path);

// A folder that is not a symbolic link (links are not followed); false when it cannot be examined.
bool directoryExists(const std::filesystem::path& path);

// A folder, following symbolic links; false when it cannot be examined.
bool isFolderFollowingLinks(const std::filesystem::path& path);

// A regular file (links followed) that this user may run.
bool isExecutableFile(const std::filesystem::path& path);
