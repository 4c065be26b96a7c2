#pragma once
// Reading a runtime record file. Every reader treats a file that is missing, unreadable or not a
// whole record as no record at all, so loading never throws and never reports anything.

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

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
