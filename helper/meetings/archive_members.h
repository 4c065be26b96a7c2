#pragma once
// The one shape the archive commands accept for a list of the server's archive records (days,
// chats, exchanges, messages, hits): an array whose every element is an object.

#include <string_view>

#include <nlohmann/json.hpp>

// The member when it is such an array (an empty one included); nullptr for an absent parent or
// member, another type, or an array holding anything but objects.
const nlohmann::json* archiveObjectListMember(const nlohmann::json* object, std::string_view key);
