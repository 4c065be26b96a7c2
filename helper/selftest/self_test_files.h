#pragma once
// Plain file access for the self-test's fixtures: a whole-file write that replaces the content
// (not atomic, as a fixture needs nothing more) and a whole-file read.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

// Replaces the file's content with `text`; throws the file system's error.
inline void selfTestWriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    if (stream) stream << text;
    if (stream) stream.close();
    if (!stream) throw std::system_error(errno ? errno : EIO, std::generic_category(), file.string());
}

// The file's bytes; nothing when it cannot be read.
inline std::optional<std::string> selfTestReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad()) return std::nullopt;
    return text.str();
}
