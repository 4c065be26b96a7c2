#pragma once
// Server work that an application update must not interrupt.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class KivControlHelper;

// "kind=count" for every kind of active lifecycle work the server's health answer counts above 0,
// in ascending order of the kinds, then "video upload" when an upload blocks a restart. Empty under
// a test home, when the server does not answer 200 with an object, or when nothing blocks.
// Never throws.
std::vector<std::string> appUpdateWorkBlockers(const KivControlHelper& helper);

// The blockers a health answer names, as above.
std::vector<std::string> workBlockersFromHealth(const nlohmann::json& health);

// The blockers joined with ", ".
std::string joinedWorkBlockers(const std::vector<std::string>& blockers);
