#pragma once
// Programs the helper runs from the folder of its own executable, so that every copy of the
// helper (the stable copy the recovery agent starts included) must have them beside it.

#include <string>
#include <vector>

// File names of those programs; empty where the platform supplies them itself.
const std::vector<std::string>& helperCompanionPrograms();
