#pragma once
// Ordering names the way a file browser does: runs of digits compare by their numeric value, so
// "v20.11.1" follows "v20.9.0" and "file10" follows "file9"; letters compare without regard to case.

#include <string_view>

// Negative, zero or positive as `left` sorts before, with or after `right`.
int compareNaturally(std::string_view left, std::string_view right);
