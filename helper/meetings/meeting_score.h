#pragma once
// How every search score of the server's answers is read: meetings, the meeting library and the
// coding-session search alike.

#include <nlohmann/json.hpp>

// A JSON number as a double; a text that reads whole as a finite number gives that number;
// anything else (absent, other types, "nan", "inf", numbers out of range) gives 0.
double meetingScore(const nlohmann::json* value);
