#pragma once
// The application's update feed: where it is read from, how it is fetched, and the tests that
// decide whether its stable listing applies to this machine.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "frame/environment.h"

class KivControlHelper;

// The feed address: --appcast-url, else KIV_APPCAST_URL, else defaultAppcastURL; the first one
// present wins even when it is empty.
std::string appcastSource(const KivControlHelper& helper, const Arguments& args);

// The feed object at `address` (HTTPS, or a file URL under a test home), or nothing when it cannot
// be read or is no JSON object. Never throws.
std::optional<nlohmann::json> fetchAppcast(const KivControlHelper& helper, const std::string& address, int timeout = 6);

// Whether the feed's publisher paused updating: its killSwitch's disableAutoUpdate is true.
bool appcastKillSwitchOn(const nlohmann::json& feed);

// Only build numbers decide whether a release is newer; version strings are never compared.
bool appUpdateIsNewer(std::int64_t latestBuild, std::int64_t currentBuild);

// Whether the running system is at least this macOS release; other systems run every release, so
// there it is always true.
bool macOSAtLeast(const std::string& version);
