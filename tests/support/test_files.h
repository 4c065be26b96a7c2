#pragma once
// Reading, writing and inspecting files in a test's home folder, the same way in every test.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

// The whole file as bytes; "" when it cannot be read. A read that fails once the file is open (a
// /proc file of a process that ended meanwhile fails with ESRCH) throws from the stream buffer,
// which the iterators pass on.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    try {
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    } catch (const std::ios_base::failure&) {
        return {};
    }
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
