#pragma once
// Reading state that another process or a damaged home folder may have replaced with anything: a
// FIFO that never answers, a link to an endless device, a huge file, a document nested deep enough
// to exhaust the stack of whatever walks it. kiv-launchd reads its job files through here, and
// the helper (which links this library) reads every record, property list and cache the same way.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Far above any state file or property list this system writes (the largest are a few KiB).
inline constexpr std::size_t maximumStateFileBytes = 4 * 1024 * 1024;

// Far deeper than any record or server reply, and well inside what the reply writer, the
// application's reader (which refuses about 1,100 levels) and every recursive walker handle.
inline constexpr int maximumJSONDepth = 256;

// The whole content of a regular file of at most `maxBytes` bytes. Opened without blocking (a FIFO
// must not hang the reader) and judged after opening, so that a link is followed only to a regular
// file; a FIFO, device, socket, folder, a missing, unreadable or larger file all give nothing.
std::optional<std::string> readBoundedRegularFile(const std::filesystem::path& path, std::size_t maxBytes) noexcept;

// `text` parsed as JSON nested at most `maximumJSONDepth` arrays and objects deep; nothing when it
// is not JSON or is nested deeper. Deeper levels are never built.
std::optional<nlohmann::json> parseBoundedJSON(std::string_view text) noexcept;

// The JSON value of a regular file of at most `maximumStateFileBytes`, within the depth bound;
// nothing otherwise.
std::optional<nlohmann::json> readJSONFile(const std::filesystem::path& path) noexcept;
