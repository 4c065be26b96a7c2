#pragma once
// The helper reads its process environment once and passes the map around, so that tests can
// build a helper object with an environment of their own.

#include <map>
#include <optional>
#include <string>
#include <vector>

using Environment = std::map<std::string, std::string>;
using Arguments = std::vector<std::string>;

// The process environment as the user gave it: the zone variables as they were before
// `machine_zone::settleMachineZone` made this process read UTC, so that every child started with
// this environment reads the user's zone.
Environment currentProcessEnvironment();

std::optional<std::string> environmentValue(const Environment& environment, const std::string& key);

// "KEY=value" strings for execve and posix_spawn.
std::vector<std::string> environmentBlock(const Environment& environment);
