// Type checks of single JSON values for the record decoders.
#include "records/record_coding.h"

#include <cmath>

#include "encoding/base64.h"

namespace record_coding {

// Turns one JSON value into a C++ value, or into nothing when its type is wrong, and writes raw
// bytes back as base64 text. RecordReader calls these decoders for fields that are there and not
// null, so an empty result from one fails the whole record. The list and map decoders stop at the
// first element that is not a string instead of returning part of the data.
std::optional<std::string> decodeString(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::optional<std::int64_t> decodeInteger(const nlohmann::json& value) {
    // Tested first because is_number_integer() is also true for unsigned values: the signed read
    // further down would turn 9223372036854775808 into a negative number.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // -2^63 is exact as a double; 2^63 is the first value that no longer fits.
        constexpr double limit = 9223372036854775808.0;
        // The range test must come before the cast, since converting an out-of-range double is
        // undefined. NaN fails the first comparison, being unequal to itself; infinity passes that
        // one and fails on range.
        if (number != std::trunc(number) || number < -limit || number >= limit) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

std::optional<double> decodeNumber(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    return value.get<double>();
}

std::optional<std::string> decodeBase64(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    return base64::decode(value.get_ref<const std::string&>());
}

std::optional<std::vector<std::string>> decodeStrings(const nlohmann::json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> strings;
    for (const auto& element : value) {
        if (!element.is_string()) return std::nullopt;
        strings.push_back(element.get<std::string>());
    }
    return strings;
}

std::optional<StringMap> decodeStringMap(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    StringMap map;
    for (const auto& [key, element] : value.items()) {
        if (!element.is_string()) return std::nullopt;
        map.emplace(key, element.get<std::string>());
    }
    return map;
}

void putBytesIfPresent(nlohmann::json& record, const char* key, const std::optional<std::string>& bytes) {
    if (bytes) record[key] = base64::encode(*bytes);
}

}  // namespace record_coding
