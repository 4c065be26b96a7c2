#pragma once
// The identifier checks the context commands apply to their options before any route is built.

#include <string_view>

// "evt_" and 16 digits or lower-case letters a to f: 20 characters in all.
bool validLearningEventID(std::string_view text);

// Not empty, at most 200 user-perceived characters, and no scalar below 32 nor equal to 127 (tab
// and line feed among them); letters of any script and spaces pass.
bool validEntityID(std::string_view text);
