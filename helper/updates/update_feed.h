#pragma once
// The application's update feed: one JSON document listing the newest stable build, an optional
// notice for the user and the publisher's switch that pauses updating. The check and the staging
// commands read the feed through here, and both decide "newer" by build number alone.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "frame/command_arguments.h"
#include "frame/environment.h"

class KivControlHelper;

struct AppUpdateNotice {
    std::string id;
    std::string title;
    std::string body;
    // The lowest running build the notice applies to.
    std::int64_t minBuild = 0;
};

// The feed's "channels" / "stable" listing, complete: version, build and url present.
struct AppUpdateListing {
    std::string version;
    std::int64_t build = 0;
    std::string url;
    std::optional<std::string> sha256;
    std::optional<std::string> notes;
    std::optional<std::string> minMacOS;
};

struct AppUpdateFeed {
    // Present only when id, title and body are all strings.
    std::optional<AppUpdateNotice> notice;
    // killSwitch.disableAutoUpdate is the boolean true.
    bool killSwitch = false;
    // Present only when the stable listing is complete.
    std::optional<AppUpdateListing> stable;
};

// The members of a feed object that this system reads; members of another type count as absent,
// and a number counts as a build only when its value is whole ("42" as text is not).
AppUpdateFeed parseAppUpdateFeed(const nlohmann::json& document);

// The feed address: --appcast-url, else KIV_APPCAST_URL, else the built-in address; the first
// present wins even when empty.
std::string appcastSource(const CommandArguments& args, const Environment& environment);

// Where an update address may be read from: https, or a local file address only under a test
// home. Plain http and every other address are refused, before any request. The feed's scheme must
// be written exactly "https"; the archive's may be in any case ("HTTPS:"), as feeds list it.
struct UpdateAddress {
    enum class Kind { https, file };
    Kind kind = Kind::https;
    // The https address as given, or the file's path.
    std::string location;
};
enum class UpdateAddressUse { feed, archive };
std::optional<UpdateAddress> acceptedUpdateAddress(const KivControlHelper& helper, const std::string& address,
                                                   UpdateAddressUse use = UpdateAddressUse::feed);

// The largest feed document read; a feed is a few KiB.
inline constexpr std::int64_t appcastMaxBytes = 1024 * 1024;

// The feed document when it can be read: an accepted address, status exactly 200 (redirects
// followed only to https) and a body that is a JSON object; nothing otherwise. The request waits
// at most `timeout` + 2 seconds. Never throws.
std::optional<nlohmann::json> fetchAppcast(const KivControlHelper& helper, const std::string& address, int timeout = 6);

// The replies that the check and the staging share when the feed leaves nothing to do.
inline constexpr const char* appUpdateUnavailableMessage = "Update check unavailable";
inline constexpr const char* appUpdatePausedMessage = "Update checks paused by publisher";
inline constexpr const char* appUpdateUpToDateMessage = "Kiv Control is up to date";

// True exactly when the listed build is greater than the running one; versions are never compared.
constexpr bool appUpdateIsNewer(std::int64_t latestBuild, std::int64_t currentBuild) {
    return latestBuild > currentBuild;
}
