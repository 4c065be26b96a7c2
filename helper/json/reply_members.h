#pragma once
// Lenient readings of decoded server replies: a member is taken only when it has the JSON type
// the reader asks for, and counts as absent otherwise. Parents are passed as pointers so that a
// chain of objects (health, capabilities, transcription, ...) stays absent once one link is.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// The member when it exists and is an object; nullptr for an absent parent or anything else.
const nlohmann::json* objectMember(const nlohmann::json* object, std::string_view key);
// The member whatever its type (JSON null included); nullptr when the parent or the member is absent.
const nlohmann::json* anyMember(const nlohmann::json* object, std::string_view key);

std::optional<bool> boolMember(const nlohmann::json* object, std::string_view key);
std::optional<std::string> stringMember(const nlohmann::json* object, std::string_view key);
// A number without a fractional part (1 and 1.0 alike) that fits 64 bits.
std::optional<std::int64_t> integerValuedMember(const nlohmann::json* object, std::string_view key);
// Any number, an integer read as a double; nothing for a text, a boolean or anything else.
std::optional<double> numberMember(const nlohmann::json* object, std::string_view key);

// The member as the server sent it (null included) when present, else `fallback`.
nlohmann::json receivedMember(const nlohmann::json* object, std::string_view key,
                              const nlohmann::json& fallback = nullptr);

// The member when it is an array whose every element is a string, as it came; else an empty array.
nlohmann::json stringArrayMember(const nlohmann::json* object, std::string_view key);

// Whether the value is an array whose every element is an object (an empty array included).
// A list of records with one stray element is read as no list at all, never partly.
bool isObjectArray(const nlohmann::json* value);
// The member when it is such an array; nullptr for an absent parent or member and anything else.
const nlohmann::json* objectListMember(const nlohmann::json* object, std::string_view key);
// The same member copied; an empty array where `objectListMember` has none.
nlohmann::json objectArrayMember(const nlohmann::json* object, std::string_view key);

// An integer-valued number as an integer; nothing for anything else.
std::optional<std::int64_t> integerValue(const nlohmann::json& value);

// The lenient integer of any decoded value: an integer as it is, a fractional number truncated
// toward zero; nothing for an absent value, a string (never parsed), a boolean, an array, an
// object, null, or a number outside the 64-bit range.
std::optional<std::int64_t> jsonInt(const nlohmann::json* value);

// A reply member that may be missing: the value, or JSON null.
template <typename Value>
nlohmann::json orNull(const std::optional<Value>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}
