#pragma once
// An identifier placed into a route path as one segment. queryEscape keeps ".", so the ids "." and
// ".." would arrive as dot segments and name the route's parent instead of a record.

#include <string_view>

// Throws HelperError "The value of --id cannot be "." or ".."." for exactly those two ids.
void refuseDotSegmentID(std::string_view id);
