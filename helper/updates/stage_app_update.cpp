// Staging an application update: every refusal of the listing comes before anything is downloaded,
// the digest is proved before a single entry of the archive is read, and a refused download or
// application leaves nothing behind.

#include "updates/stage_app_update.h"

#include <algorithm>
#include <filesystem>

#include "frame/helper_error.h"
#include "http/http_message_rules.h"
#include "frame/kiv_control_helper.h"
#include "http/url_parts.h"
#include "platform/os_version.h"
#include "encoding/digests.h"
#include "launch/stable_helper.h"
#include "text/decimal_integer.h"
#include "updates/control_app_folder.h"
#include "updates/update_download.h"
#include "updates/update_feed.h"
#include "updates/update_folder.h"
#include "updates/update_signing_key.h"
#include "updates/update_unpacking.h"
#include "updates/update_work_blockers.h"

namespace fs = std::filesystem;

namespace {

bool isLowerHexDigest(const std::string& digest) {
    return digest.size() == 64 && std::all_of(digest.begin(), digest.end(),
                                              [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The stable listing when it has everything staging needs, its digest in lower case; nothing when
// the digest is missing or malformed or the address does not parse.
std::optional<AppUpdateListing> stagedListing(std::optional<AppUpdateListing> stable) {
    if (!stable || !stable->sha256) return std::nullopt;
    stable->sha256 = lowercaseASCII(*stable->sha256);
    if (!isLowerHexDigest(*stable->sha256) || !parseURL(stable->url)) return std::nullopt;
    return stable;
}

void removeBuildFolderQuietly(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Downloads, proves, unpacks and checks the listed archive in a fresh build folder; gives the staged
// application's path. A refusal at any step takes the whole build folder with it, download and
// unpacked files alike, so nothing that failed a check stays on disk.
fs::path stageListedArchive(KivControlHelper& helper, const AppUpdateListing& listing, fs::path& zipPath) {
    ensureAppUpdateDirectories(helper);
    const fs::path buildFolder = appUpdateBuildFolder(helper, listing.build);
    if (fs::exists(fs::symlink_status(buildFolder))) fs::remove_all(buildFolder);
    helper.ensurePrivateDirectory(buildFolder);
    try {
        zipPath = buildFolder / "download.zip";
        downloadUpdate(helper, listing.url, zipPath);

        helper.progress("Checking SHA-256…");
        if (sha256(zipPath) != *listing.sha256) {
            throw HelperError("The download did not match the published SHA-256. The file was discarded.");
        }

        helper.progress("Unpacking update…");
        const fs::path extract = buildFolder / "extract";
        helper.ensurePrivateDirectory(extract);
        unpackUpdateArchive(zipPath, extract);
        const fs::path stagedApp = findStagedControlApp(extract);
        verifyStagedControlApp(stagedApp, listing.version, listing.build,
                               trustedUpdateSigningKey(helper.environment()));
        return stagedApp;
    } catch (...) {
        removeBuildFolderQuietly(buildFolder);
        throw;
    }
}

}  // namespace

void emitStageAppUpdate(KivControlHelper& helper, const CommandArguments& args) {
    const std::string currentVersion = args.option("--current-version").value_or("");
    // Without the running build nothing says the listing is newer: an older build could be staged.
    const auto buildText = args.option("--current-build");
    const auto readBuild = buildText ? signedDecimalInteger(*buildText) : std::nullopt;
    if (!readBuild) throw HelperError("stage-app-update requires --current-build");
    const std::int64_t currentBuild = *readBuild;
    const std::string source = appcastSource(args, helper.environment());
    const auto liveBundle = args.option("--live-bundle");
    nlohmann::json details{{"currentVersion", currentVersion}, {"currentBuild", currentBuild}, {"source", source}};

    if (auto blockers = appUpdateWorkBlockers(helper); !blockers.empty()) {
        throw HelperError("Finish this first, then install: " + joinedWorkBlockers(blockers) +
                          ". The glasses server was not touched.");
    }
    const auto document = fetchAppcast(helper, source);
    if (!document) {
        details["reason"] = "unreachable";
        return helper.emit(true, appUpdateUnavailableMessage, details);
    }
    const AppUpdateFeed feed = parseAppUpdateFeed(*document);
    if (feed.killSwitch) {
        details["reason"] = "killSwitch";
        return helper.emit(true, appUpdatePausedMessage, details);
    }
    const auto listing = stagedListing(feed.stable);
    if (!listing) {
        details["reason"] = "malformed";
        return helper.emit(true, "Update listing is missing a SHA-256. Refusing to install.", details);
    }
    details["latestVersion"] = listing->version;
    details["latestBuild"] = listing->build;
    details["url"] = listing->url;
    details["sha256"] = *listing->sha256;
    if (!appUpdateIsNewer(listing->build, currentBuild)) {
        details["reason"] = "upToDate";
        return helper.emit(true, appUpdateUpToDateMessage, details);
    }
    if (listing->minMacOS && !macOSAtLeast(*listing->minMacOS)) {
        throw HelperError("This update needs macOS " + *listing->minMacOS + ".");
    }

    fs::path zipPath;
    const fs::path stagedApp = stageListedArchive(helper, *listing, zipPath);
    installStableHelper(helper);

    nlohmann::json pending{{"version", listing->version}, {"build", listing->build},
                           {"sha256", *listing->sha256},   {"stagedAppPath", stagedApp.string()},
                           {"zipPath", zipPath.string()}, {"stagedAt", appUpdateTimestamp(helper)}};
    if (liveBundle) pending["liveBundlePath"] = *liveBundle;
    writeAppUpdateJSON(helper, pending, helper.paths().updatesPendingURL());

    details["reason"] = "staged";
    details["stagedAppPath"] = stagedApp.string();
    helper.emit(true, "Update " + listing->version + " verified and staged", details);
}
