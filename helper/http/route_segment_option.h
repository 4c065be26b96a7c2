#pragma once
// An option's value that becomes one segment of a route path ("/api/tasks/<id>"). The escaping of
// route values keeps ".", so "." and ".." would pass through unchanged and the server would read
// them as "this folder" and "the folder above": such a value must be refused before any request.

#include <string_view>

// Throws "The value of <flag> cannot be "." or ".."." for those two values; any other value passes.
void requireRouteSegmentValue(std::string_view flag, std::string_view value);
