#pragma once
// Where every file and folder of the helper's own state lies, all under one home folder.
// Computing a path creates nothing; the folders are made by the private-folder helpers.
// Each path is put together the first time it is asked for and kept: a run asks for a handful of
// them, and building a path object splits it into its parts, which every helper run paid for all
// of them before it read its command. A worker thread may ask too, so the first asking is guarded.

#include <array>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>

class HelperPaths {
public:
    explicit HelperPaths(std::filesystem::path home);
    HelperPaths(const HelperPaths&) = delete;
    HelperPaths& operator=(const HelperPaths&) = delete;

    const std::filesystem::path& support() const { return at(Place::support); }
    const std::filesystem::path& runtimeRoot() const { return at(Place::runtimeRoot); }
    const std::filesystem::path& generations() const { return at(Place::generations); }
    const std::filesystem::path& stagingRoot() const { return at(Place::stagingRoot); }
    const std::filesystem::path& manifestURL() const { return at(Place::manifestURL); }
    const std::filesystem::path& inPlaceURL() const { return at(Place::inPlaceURL); }
    const std::filesystem::path& transactionURL() const { return at(Place::transactionURL); }
    const std::filesystem::path& inPlaceConfigurationURL() const { return at(Place::inPlaceConfigurationURL); }
    // Where earlier releases kept the drain lease's receipt (`maintenanceLeaseURL` now); still read
    // until the next save or clear of the receipt.
    const std::filesystem::path& runtimeFolderMaintenanceLeaseURL() const {
        return at(Place::runtimeFolderMaintenanceLeaseURL);
    }
    const std::filesystem::path& mutationLockURL() const { return at(Place::mutationLockURL); }
    const std::filesystem::path& clipboardReceiptURL() const { return at(Place::clipboardReceiptURL); }
    const std::filesystem::path& cursorProbeCacheURL() const { return at(Place::cursorProbeCacheURL); }
    const std::filesystem::path& sessionListCacheURL() const { return at(Place::sessionListCacheURL); }
    const std::filesystem::path& needsYouCacheURL() const { return at(Place::needsYouCacheURL); }
    const std::filesystem::path& openPetsCatalogCacheURL() const { return at(Place::openPetsCatalogCacheURL); }
    const std::filesystem::path& openPetsThumbsDir() const { return at(Place::openPetsThumbsDir); }
    const std::filesystem::path& controlCache() const { return at(Place::controlCache); }
    const std::filesystem::path& mediaTransferRoot() const { return at(Place::mediaTransferRoot); }
    const std::filesystem::path& stableBin() const { return at(Place::stableBin); }
    const std::filesystem::path& stableHelper() const { return at(Place::stableHelper); }
    const std::filesystem::path& updatesRoot() const { return at(Place::updatesRoot); }
    const std::filesystem::path& updatesPrevious() const { return at(Place::updatesPrevious); }
    const std::filesystem::path& updatesPendingURL() const { return at(Place::updatesPendingURL); }
    const std::filesystem::path& updatesSuccessURL() const { return at(Place::updatesSuccessURL); }
    const std::filesystem::path& updatesFailureURL() const { return at(Place::updatesFailureURL); }
    const std::filesystem::path& logs() const { return at(Place::logs); }
    const std::filesystem::path& helperLog() const { return at(Place::helperLog); }
    const std::filesystem::path& serverLog() const { return at(Place::serverLog); }
    const std::filesystem::path& serverErrorLog() const { return at(Place::serverErrorLog); }
    const std::filesystem::path& plistURL() const { return at(Place::plistURL); }
    const std::filesystem::path& recoveryPlistURL() const { return at(Place::recoveryPlistURL); }
    const std::filesystem::path& configDir() const { return at(Place::configDir); }
    const std::filesystem::path& envURL() const { return at(Place::envURL); }
    const std::filesystem::path& certsDir() const { return at(Place::certsDir); }
    // The drain lease's receipt lives beside the server's own data, where the server keeps the
    // operation it opens: removing the application leaves both or neither.
    const std::filesystem::path& maintenanceLeaseURL() const { return at(Place::maintenanceLeaseURL); }
    const std::filesystem::path& lastProofURL() const { return at(Place::lastProofURL); }

private:
    enum class Place : std::size_t {
        support, runtimeRoot, generations, stagingRoot, manifestURL, inPlaceURL, transactionURL,
        inPlaceConfigurationURL, runtimeFolderMaintenanceLeaseURL, mutationLockURL, clipboardReceiptURL,
        cursorProbeCacheURL, sessionListCacheURL, needsYouCacheURL, openPetsCatalogCacheURL,
        openPetsThumbsDir, controlCache, mediaTransferRoot, stableBin, stableHelper, updatesRoot,
        updatesPrevious, updatesPendingURL, updatesSuccessURL, updatesFailureURL, logs, helperLog,
        serverLog, serverErrorLog, plistURL, recoveryPlistURL, configDir, envURL, certsDir,
        maintenanceLeaseURL, lastProofURL,
        count
    };
    const std::filesystem::path& at(Place place) const;
    std::filesystem::path made(Place place) const;

    std::filesystem::path home_;
    mutable std::recursive_mutex making_;  // a path is made from the paths it lies in
    mutable std::array<std::optional<std::filesystem::path>, static_cast<std::size_t>(Place::count)> kept_;
};
