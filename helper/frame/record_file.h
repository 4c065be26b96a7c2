#pragma once
// Reading a runtime record file. Every reader treats a file that is missing, unreadable or not a
// whole record as no record at all, so loading never throws and never reports anything.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The whole content of a regular file of at most `maxBytes` bytes, opened without blocking (a
// FIFO or device at the path is refused, never waited on); nothing for anything else.
std::optional<std::string> readBoundedRegularFile(const std::filesystem::path& path, std::size_t maxBytes) noexcept;

// The file's JSON value, or nothing when it cannot be read or is not valid JSON.
std::optional<nlohmann::json> readJSONFile(const std::filesystem::path& path) noexcept;

template <class Record>
std::optional<Record> loadRecord(const std::filesystem::path& path) noexcept {
    const auto json = readJSONFile(path);
    if (!json) return std::nullopt;
    try {
        return Record::fromJSON(*json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
