#pragma once
// Reading, writing and inspecting files in a test's home folder, the same way in every test.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

// The whole file as bytes; "" when it cannot be read. A read can also fail half-way, as a /proc file
// does once its process has ended, and the stream then throws from inside the iterator.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    try {
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    } catch (const std::exception&) {
        return {};
    }
}

// The names of what `folder` holds, sorted.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The bytes this process has read through read calls so far (the kernel's count, holes included).
inline std::int64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return -1;
}

// Writes `text` as the whole file, making its folders first.
inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The server's .env holding only the pairing token, readable by its owner alone, as the helper
// requires of a file that holds a secret.
inline void writePrivatePairingToken(const std::filesystem::path& envFile, const std::string& token) {
    writeFile(envFile, "KIV_API_TOKEN=" + token + "\n");
    std::filesystem::permissions(envFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
}

// The permission bits of the item itself (a link is not followed); 07777 when it is missing.
inline mode_t modeOf(const std::filesystem::path& path) {
    struct stat attributes {};
    if (::lstat(path.c_str(), &attributes) != 0) return 07777;
    return attributes.st_mode & 07777;
}
