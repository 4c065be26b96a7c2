#pragma once
// How every count and every search score of the server's answers is read: meetings, the meeting
// library, merge suggestions and actions, captures and the coding-session search alike.

#include <cstdint>

#include <nlohmann/json.hpp>

// A JSON number as a double; a text that reads whole as a finite number gives that number;
// anything else (absent, other types, "nan", "inf", numbers out of range) gives 0.
double meetingScore(const nlohmann::json* value);

// A JSON number as an integer (a fractional one truncated toward zero); a text of an optional sign
// and ASCII digits only gives its value; anything else (absent, null, "7 minutes", numbers beyond
// 64 bits) gives 0.
std::int64_t meetingCount(const nlohmann::json* value);
