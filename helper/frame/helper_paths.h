#pragma once
// Where every file and folder of the helper's own state lies, all under one home folder.
// Computing a path creates nothing; the folders are made by the private-folder helpers.

#include <filesystem>

struct HelperPaths {
    explicit HelperPaths(const std::filesystem::path& home);

    std::filesystem::path support;
    std::filesystem::path runtimeRoot;
    std::filesystem::path generations;
    std::filesystem::path stagingRoot;
    std::filesystem::path manifestURL;
    std::filesystem::path inPlaceURL;
    std::filesystem::path transactionURL;
    std::filesystem::path inPlaceConfigurationURL;
    // Where earlier releases kept the drain lease's receipt (`maintenanceLeaseURL` now); still read
    // until the next save or clear of the receipt.
    std::filesystem::path runtimeFolderMaintenanceLeaseURL;
    std::filesystem::path mutationLockURL;
    std::filesystem::path clipboardReceiptURL;
    std::filesystem::path cursorProbeCacheURL;
    std::filesystem::path sessionListCacheURL;
    std::filesystem::path needsYouCacheURL;
    std::filesystem::path openPetsCatalogCacheURL;
    std::filesystem::path openPetsThumbsDir;
    std::filesystem::path controlCache;
    std::filesystem::path mediaTransferRoot;
    std::filesystem::path stableBin;
    std::filesystem::path stableHelper;
    std::filesystem::path updatesRoot;
    std::filesystem::path updatesPrevious;
    std::filesystem::path updatesPendingURL;
    std::filesystem::path updatesSuccessURL;
    std::filesystem::path updatesFailureURL;
    std::filesystem::path logs;
    std::filesystem::path helperLog;
    std::filesystem::path serverLog;
    std::filesystem::path serverErrorLog;
    std::filesystem::path plistURL;
    std::filesystem::path recoveryPlistURL;
    std::filesystem::path configDir;
    std::filesystem::path envURL;
    std::filesystem::path certsDir;
    // The drain lease's receipt lives beside the server's own data, where the server keeps the
    // operation it opens: removing the application leaves both or neither.
    std::filesystem::path maintenanceLeaseURL;
    std::filesystem::path lastProofURL;
};
