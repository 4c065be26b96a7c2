#pragma once
// Our own JSON writer: sorted keys at every level, "/" written as "\/", non-ASCII left as UTF-8,
// integers as integers, finite doubles in their shortest round-trip form and the others as null,
// and always valid UTF-8 (an invalid byte sequence in a string or key is written as U+FFFD).
// nlohmann::json only parses and holds values; every reply line and record file is written through here.

#include <nlohmann/json.hpp>
#include <string>

namespace json_text {

// One line, no spaces: {"a":1,"b":[true,null]}
std::string compact(const nlohmann::json& value);

// Two-space indentation with " : " between key and value, as the redacted report shows it.
std::string pretty(const nlohmann::json& value);

}  // namespace json_text
