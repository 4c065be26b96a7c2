#pragma once
// The home folder of the account that runs the helper, which the test home never replaces: the
// coding agents' own files lie there, whereas the helper's state follows the test home.

#include <filesystem>

#include "frame/environment.h"

// HOME when set and not empty, else the user database's entry, else "/".
std::filesystem::path accountHomeFolder(const Environment& environment);
