#pragma once
// Reading a runtime record file. Every reader treats a file that is missing, unreadable or not a
// whole record as no record at all, so loading never throws and never reports anything. Every
// record, property list, cache and small state file the helper reads goes through the bounded
// reader: regular files only, opened without blocking, size-capped; JSON is depth-bounded.

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

// readBoundedRegularFile, parseBoundedJSON, readJSONFile and their bounds, shared with kiv-launchd.
#include "kiv_common/bounded_input.h"

// Outside JSON text within the depth bound, answered the way nlohmann's non-throwing parse answers:
// a discarded value when the text is not JSON or is nested too deep.
inline nlohmann::json parseBoundedJSONOrDiscarded(std::string_view text) noexcept {
    auto parsed = parseBoundedJSON(text);
    return parsed ? std::move(*parsed) : nlohmann::json(nlohmann::json::value_t::discarded);
}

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
