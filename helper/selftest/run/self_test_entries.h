#pragma once
// How a check compares one entry of a decoded reply or row: the entry must exist and have the
// named JSON type, so an integer never equals a text and a missing entry never passes.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "json/reply_members.h"

inline bool textEntryIs(const nlohmann::json& object, std::string_view key, std::string_view expected) {
    return stringMember(&object, key) == expected;
}

inline bool booleanEntryIs(const nlohmann::json& object, std::string_view key, bool expected) {
    return boolMember(&object, key) == expected;
}

// A JSON integer (never a fractional number, a text or a boolean) equal to `expected`.
inline bool integerEntryIs(const nlohmann::json& object, std::string_view key, std::int64_t expected) {
    const nlohmann::json* entry = anyMember(&object, key);
    return entry && entry->is_number_integer() && entry->get<std::int64_t>() == expected;
}

// Any JSON number equal to `expected`, however decoding stored it.
inline bool numberEntryIs(const nlohmann::json& object, std::string_view key, double expected) {
    return numberMember(&object, key) == expected;
}

inline bool entryIsAbsent(const nlohmann::json& object, std::string_view key) {
    return object.is_object() && !object.contains(key);
}
