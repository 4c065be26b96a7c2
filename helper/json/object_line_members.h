#pragma once
// Reading a few members of one JSON object line without building the rest. Transcripts hold
// thousands of such lines and a search wants two or three members of each: a direct scan of the
// common shapes answers most lines, and anything it is unsure of goes to the general bounded parser,
// so the answer is always the one `parseBoundedJSON` would give, cut to the named members.

#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

// The members of `line` named in `names` (others left out, unnamed ones validated but never built)
// when the line is one JSON object within `maximumJSONDepth`; nothing when it is anything else.
// `line` must be valid UTF-8 (a transcript head is validated whole before its lines are read).
std::optional<nlohmann::json> boundedJSONObjectMembers(std::string_view line, std::span<const std::string_view> names);
