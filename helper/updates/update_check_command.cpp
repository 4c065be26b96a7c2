// The update check: feed address, fetch, and the outcome in the order notice, kill switch,
// listing, lowest macOS, newer build.

#include "updates/update_check_command.h"

#include "frame/kiv_control_helper.h"
#include "platform/os_version.h"
#include "text/decimal_integer.h"

namespace {

// Turns a fetched feed into one reply. The command reads the running version and build from its
// options, fetches the feed and hands both to appUpdateCheckReply, which fills a JSON object as it
// goes and leaves at the first outcome that applies. Whatever was added before that exit stays in
// the reply, so a paused feed still carries its notice but no listing.
void addListing(nlohmann::json& details, const AppUpdateListing& listing) {
    details["latestVersion"] = listing.version;
    details["latestBuild"] = listing.build;
    details["url"] = listing.url;
    if (listing.sha256) details["sha256"] = *listing.sha256;
    if (listing.notes) details["notes"] = *listing.notes;
    if (listing.minMacOS) details["minMacOS"] = *listing.minMacOS;
}

AppUpdateCheckReply updateCheckOutcome(nlohmann::json details, const char* reason, std::string message) {
    details["reason"] = reason;
    return {std::move(message), std::move(details)};
}

}  // namespace

AppUpdateCheckReply appUpdateCheckReply(const std::optional<nlohmann::json>& document, const std::string& currentVersion,
                                        std::int64_t currentBuild, const std::string& source) {
    nlohmann::json details{{"updateAvailable", false},
                           {"currentVersion", currentVersion},
                           {"currentBuild", currentBuild},
                           {"source", source}};
    // With no document the reply holds only the four starting members and the reason.
    if (!document) return updateCheckOutcome(std::move(details), "unreachable", appUpdateUnavailableMessage);

    const auto feed = parseAppUpdateFeed(*document);
    // The notice goes with every outcome of a feed that was read.
    if (feed.notice && currentBuild >= feed.notice->minBuild) {
        details["noticeId"] = feed.notice->id;
        details["noticeTitle"] = feed.notice->title;
        details["noticeBody"] = feed.notice->body;
    }
    // Tested before the listing, so a feed that pauses updates answers "killSwitch" even when its
    // stable listing is incomplete.
    if (feed.killSwitch) {
        details["killSwitch"] = true;
        return updateCheckOutcome(std::move(details), "killSwitch", appUpdatePausedMessage);
    }
    // The message is the same as for an unread feed; only the reason tells the two apart.
    if (!feed.stable) return updateCheckOutcome(std::move(details), "malformed", appUpdateUnavailableMessage);

    const auto& listing = *feed.stable;
    // Added ahead of the last checks, so "requiresMacOS" and "upToDate" replies also name the
    // latest version.
    addListing(details, listing);
    // Checked before the build: a release this system cannot run is never offered, older or not.
    if (listing.minMacOS && !macOSAtLeast(*listing.minMacOS)) {
        return updateCheckOutcome(std::move(details), "requiresMacOS", "This update needs macOS " + *listing.minMacOS);
    }
    // With build 42 running, a listed 43 is newer, while 42 or 41 falls through to "upToDate".
    if (appUpdateIsNewer(listing.build, currentBuild)) {
        details["updateAvailable"] = true;
        return updateCheckOutcome(std::move(details), "newer", "Update available: " + listing.version);
    }
    return updateCheckOutcome(std::move(details), "upToDate", appUpdateUpToDateMessage);
}

void emitAppUpdateCheck(KivControlHelper& helper, const CommandArguments& args) {
    const auto currentVersion = args.option("--current-version").value_or("");
    const auto buildText = args.option("--current-build");
    // A build that is missing or does not parse counts as 0, so a listed build of 1 or more is
    // then newer.
    const std::int64_t currentBuild = buildText ? signedDecimalInteger(*buildText).value_or(0) : 0;
    const auto source = appcastSource(args, helper.environment());
    const auto reply = appUpdateCheckReply(fetchAppcast(helper, source), currentVersion, currentBuild, source);
    helper.emit(true, reply.message, reply.details);
}
