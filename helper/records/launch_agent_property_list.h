#pragma once
// The server launch agent's property list as last written.

#include <optional>

#include "frame/property_list.h"

class KivControlHelper;

// Its top-level dictionary, or nothing (no file, not a regular file, too large, unreadable).
std::optional<PropertyListDictionary> launchAgentPropertyList(const KivControlHelper& helper);
