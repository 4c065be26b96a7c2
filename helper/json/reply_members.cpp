// Typed member readings of decoded JSON.

#include "json/reply_members.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Doubles at or above 2^63 do not fit; -2^63 does.
constexpr double kInt64Bound = 9223372036854775808.0;

// The upper test is strict because 2^63 itself is a double but no 64-bit signed integer. Callers
// must pass this test before they cast, since casting a double out of range is undefined
// behaviour.
bool fitsInt64(double value) { return std::isfinite(value) && value >= -kInt64Bound && value < kInt64Bound; }

}  // namespace

// The lookup behind the other member readers; its checks let them take an absent parent or a
// parent of another type. The pointer leads into the caller's JSON, so it holds only while that
// value lives and is not changed.
const nlohmann::json* anyMember(const nlohmann::json* object, std::string_view key) {
    if (!object || !object->is_object()) return nullptr;
    auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
}

const nlohmann::json* objectMember(const nlohmann::json* object, std::string_view key) {
    const nlohmann::json* member = anyMember(object, key);
    return member && member->is_object() ? member : nullptr;
}

std::optional<bool> boolMember(const nlohmann::json* object, std::string_view key) {
    const nlohmann::json* member = anyMember(object, key);
    if (!member || !member->is_boolean()) return std::nullopt;
    return member->get<bool>();
}

std::optional<std::string> stringMember(const nlohmann::json* object, std::string_view key) {
    const nlohmann::json* member = anyMember(object, key);
    if (!member || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

// Goes through integerValue, not jsonInt, so a member of 2.5 counts as absent instead of becoming
// 2.
std::optional<std::int64_t> integerValuedMember(const nlohmann::json* object, std::string_view key) {
    const nlohmann::json* member = anyMember(object, key);
    return member ? integerValue(*member) : std::nullopt;
}

std::optional<double> numberMember(const nlohmann::json* object, std::string_view key) {
    const nlohmann::json* member = anyMember(object, key);
    if (!member || !member->is_number()) return std::nullopt;
    return member->get<double>();
}

// A member that is present as JSON null comes back as null; the fallback stands in only for a
// missing member or parent.
nlohmann::json receivedMember(const nlohmann::json* object, std::string_view key, const nlohmann::json& fallback) {
    const nlohmann::json* member = anyMember(object, key);
    return member ? *member : fallback;
}

bool isObjectArray(const nlohmann::json* value) {
    return value != nullptr && value->is_array() &&
           std::all_of(value->begin(), value->end(), [](const nlohmann::json& item) { return item.is_object(); });
}

const nlohmann::json* objectListMember(const nlohmann::json* object, std::string_view key) {
    const nlohmann::json* list = anyMember(object, key);
    return isObjectArray(list) ? list : nullptr;
}

// Returns a copy of its own, which stays usable after the reply is gone, unlike the pointer from
// objectListMember.
nlohmann::json objectArrayMember(const nlohmann::json* object, std::string_view key) {
    const nlohmann::json* list = objectListMember(object, key);
    return list != nullptr ? *list : nlohmann::json::array();
}

std::optional<std::int64_t> integerValue(const nlohmann::json& value) {
    // Must come before the signed case: the library's is_number_integer() is true for unsigned
    // numbers too, and reading 2^63 as signed there would turn it negative.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        double number = value.get<double>();
        // 3.0 gives 3, while 3.5 and 1e300 give nothing.
        if (!fitsInt64(number) || std::trunc(number) != number) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

// Differs from integerValue only for fractional numbers: 2.7 gives 2 and -2.7 gives -2, where
// integerValue gives nothing. Integers and values that are no numbers are passed on to it.
std::optional<std::int64_t> jsonInt(const nlohmann::json* value) {
    if (!value) return std::nullopt;
    if (value->is_number_float()) {
        double number = value->get<double>();
        if (!fitsInt64(number)) return std::nullopt;
        return static_cast<std::int64_t>(std::trunc(number));
    }
    return integerValue(*value);
}

// One element of another type empties the whole answer: ["a", 1] gives [], not ["a"].
nlohmann::json stringArrayMember(const nlohmann::json* object, std::string_view key) {
    const nlohmann::json* list = anyMember(object, key);
    if (list == nullptr || !list->is_array()) return nlohmann::json::array();
    const bool allText = std::all_of(list->begin(), list->end(), [](const nlohmann::json& item) { return item.is_string(); });
    return allText ? *list : nlohmann::json::array();
}
