#pragma once
// The names of the property list's value types, for declarations that only pass a list along
// (frame/kiv_control_helper.h); the values themselves are defined in frame/property_list.h.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PropertyListValue;
using PropertyListArray = std::vector<PropertyListValue>;
using PropertyListDictionary = std::map<std::string, PropertyListValue>;
using PropertyListData = std::vector<std::uint8_t>;
