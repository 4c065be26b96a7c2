#pragma once
// A meeting session id, checked before it goes into a route path, and its two escapings.

#include <string>
#include <string_view>

// 3 to 96 user-perceived characters, each code point a letter, mark or number of any script, or
// ":", "_" or "-". Nothing is trimmed.
bool validSessionID(std::string_view id);

// Everything but the ASCII letters and digits, "-" and "_" percent-escaped (a colon becomes %3A);
// the id unchanged when it is not well-formed UTF-8.
std::string escapedSessionID(std::string_view id);

// The same, keeping ":" as well: the speakers and content routes take the id with its colons.
std::string escapedSessionIDKeepingColons(std::string_view id);
