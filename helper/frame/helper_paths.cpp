#include "frame/helper_paths.h"

#include <string>

#include "frame/kiv_control_helper.h"
#include "kiv_shared/media_transfers_folder.h"

namespace fs = std::filesystem;

HelperPaths::HelperPaths(fs::path home) : home_(std::move(home)) {}

const fs::path& HelperPaths::at(Place place) const {
    const std::lock_guard lock(making_);
    std::optional<fs::path>& kept = kept_[static_cast<std::size_t>(place)];
    if (!kept) kept = made(place);
    return *kept;
}

fs::path HelperPaths::made(Place place) const {
    switch (place) {
    case Place::support: return home_ / "Library/Application Support/Kiv Control";
    case Place::runtimeRoot: return support() / "runtime";
    case Place::generations: return runtimeRoot() / "generations";
    case Place::stagingRoot: return runtimeRoot() / "staging";
    case Place::manifestURL: return runtimeRoot() / "active.json";
    case Place::inPlaceURL: return runtimeRoot() / "in-place.json";
    case Place::transactionURL: return runtimeRoot() / "transaction.json";
    case Place::inPlaceConfigurationURL: return runtimeRoot() / "in-place-configuration.json";
    case Place::runtimeFolderMaintenanceLeaseURL: return runtimeRoot() / "maintenance-lease.json";
    case Place::mutationLockURL: return runtimeRoot() / "operation.lock";
    case Place::clipboardReceiptURL: return support() / "clipboard-receipt.json";
    case Place::cursorProbeCacheURL: return support() / "cursor-probe-cache.json";
    case Place::sessionListCacheURL: return support() / "session-list-cache.json";
    case Place::needsYouCacheURL: return support() / KivControlHelper::needsYouCacheName;
    case Place::openPetsCatalogCacheURL: return support() / "openpets-catalog.json";
    case Place::openPetsThumbsDir: return support() / "openpets-thumbs";
    case Place::controlCache: return mediaTransferRoot().parent_path();
    case Place::mediaTransferRoot: return home_ / mediaTransfersFolder;
    case Place::stableBin: return support() / "bin";
    case Place::stableHelper: return stableBin() / "kiv-control-helper";
    case Place::updatesRoot: return support() / "updates";
    case Place::updatesPrevious: return updatesRoot() / "previous";
    case Place::updatesPendingURL: return updatesRoot() / "pending.json";
    case Place::updatesSuccessURL: return updatesRoot() / "success.json";
    case Place::updatesFailureURL: return updatesRoot() / "last-failure.json";
    case Place::logs: return home_ / "Library/Logs/Kiv Glasses";
    case Place::helperLog: return logs() / "control.log";
    case Place::serverLog: return logs() / "server.log";
    case Place::serverErrorLog: return logs() / "server-error.log";
    case Place::plistURL: return home_ / ("Library/LaunchAgents/" + std::string(KivControlHelper::label) + ".plist");
    case Place::recoveryPlistURL:
        return home_ / ("Library/LaunchAgents/" + std::string(KivControlHelper::recoveryLabel) + ".plist");
    case Place::configDir: return home_ / ".kiv-glasses";
    case Place::envURL: return configDir() / ".env";
    case Place::certsDir: return configDir() / "certs";
    case Place::maintenanceLeaseURL: return configDir() / "maintenance-lease.json";
    case Place::lastProofURL: return runtimeRoot() / "last-proof.json";
    case Place::count: break;
    }
    return {};
}
