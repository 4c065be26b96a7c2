#pragma once
// Property lists as a plain value tree, read from and written to XML or binary form through
// libplist (opened at run time). Launch agent files are read and written with these.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "frame/property_list_names.h"

// A property-list date: seconds since 2001-01-01T00:00:00Z, as the format stores it.
struct PropertyListDate {
    double secondsSince2001 = 0;
    bool operator==(const PropertyListDate&) const = default;
};

struct PropertyListValue {
    std::variant<bool, std::int64_t, double, std::string, PropertyListData, PropertyListDate,
                 PropertyListArray, PropertyListDictionary>
        value;

    const std::string* string() const { return std::get_if<std::string>(&value); }
    const PropertyListDictionary* dictionary() const { return std::get_if<PropertyListDictionary>(&value); }
    const PropertyListArray* array() const { return std::get_if<PropertyListArray>(&value); }
    const bool* boolean() const { return std::get_if<bool>(&value); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&value); }
    bool operator==(const PropertyListValue&) const = default;
};

enum class PropertyListFormat { xml, binary };

// Parses XML or binary property-list bytes; nothing when they are neither.
std::optional<PropertyListValue> parsePropertyList(const std::string& bytes);

// The same, saying too whether the conversion of the tree libplist built was cut at its depth
// bound, which bytes that pass the measure of their depth never reach.
struct PropertyListReading {
    std::optional<PropertyListValue> value;
    bool cutAtDepthBound = false;
};
PropertyListReading readPropertyList(const std::string& bytes);

// Serialises a value; nothing when libplist is unavailable or the value holds what libplist
// cannot write (a NUL character inside a string or key, a date outside its 32-bit seconds).
std::optional<std::string> serializePropertyList(const PropertyListValue& value, PropertyListFormat format);

// The string-to-string map held at `key` of a dictionary, when every value there is a string.
std::optional<std::map<std::string, std::string>> stringMapEntry(const PropertyListDictionary& dictionary,
                                                                 const std::string& key);
