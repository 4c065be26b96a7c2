// Reading the update feed.

#include "updates/update_feed.h"

#include "frame/json_members.h"
#include "frame/kiv_control_helper.h"
#include "frame/record_file.h"
#include "updates/update_addresses.h"
#include "updates/update_transfer.h"

namespace {

// Far above any feed document; a larger answer is not a feed.
constexpr std::size_t appcastByteLimit = 1024 * 1024;

}  // namespace

std::string appcastSource(const KivControlHelper& helper, const Arguments& args) {
    if (auto option = KivControlHelper::option("--appcast-url", args)) return *option;
    if (auto variable = environmentValue(helper.environment(), "KIV_APPCAST_URL")) return *variable;
    return defaultAppcastURL;
}

std::optional<nlohmann::json> fetchAppcast(const KivControlHelper& helper, const std::string& address, int timeout) {
    auto text = fetchUpdateDocument(helper, address, timeout, appcastByteLimit);
    auto feed = text ? parseBoundedJSON(*text) : std::nullopt;
    if (!feed || !feed->is_object()) return std::nullopt;
    return feed;
}

bool appcastKillSwitchOn(const nlohmann::json& feed) {
    return boolMember(objectMember(&feed, "killSwitch"), "disableAutoUpdate") == true;
}

bool appUpdateIsNewer(std::int64_t latestBuild, std::int64_t currentBuild) { return latestBuild > currentBuild; }

bool macOSAtLeast(const std::string&) { return true; }
