#pragma once
// Plain file access for the self-test's fixtures: a whole-file write that replaces the content
// (not atomic, as a fixture needs nothing more) and a whole-file read.

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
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

// Sets the file's modification time (also a future one); throws the system's error.
inline void selfTestSetModificationTime(const std::filesystem::path& file,
                                        std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = time.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds.count()),
                                                        static_cast<long>(nanoseconds.count())}};
    if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) {
        throw std::system_error(errno, std::generic_category(), file.string());
    }
}
