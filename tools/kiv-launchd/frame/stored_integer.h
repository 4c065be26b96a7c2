#pragma once
// The one reader of the whole numbers in kiv-launchd's stored records. nlohmann's own conversion
// of a floating-point value such as 1e30 to an integer type is undefined behaviour, and an
// integer beyond the type's range would wrap into another value: a record holding either is
// damaged, and reads as no record at all, as other damaged records do.

#include <limits>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

// Thrown for a number that is not a whole number within the range of the type it is read as.
class StoredNumberOutOfRange : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// The JSON value as `Integer`: an integer of the text (not a fraction or exponent form, which reads
// as floating point) within the type's range. Throws StoredNumberOutOfRange otherwise.
template <typename Integer>
Integer storedInteger(const nlohmann::json& value) {
    static_assert(std::is_integral_v<Integer>);
    using Limits = std::numeric_limits<Integer>;
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::make_unsigned_t<Integer>>(Limits::max())) return static_cast<Integer>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        const bool fits = std::is_signed_v<Integer>
                              ? number >= static_cast<std::int64_t>(Limits::min()) &&
                                    number <= static_cast<std::int64_t>(Limits::max())
                              : number >= 0;
        if (fits) return static_cast<Integer>(number);
    }
    throw StoredNumberOutOfRange("a stored number is not a whole number within its range: " + value.dump());
}
