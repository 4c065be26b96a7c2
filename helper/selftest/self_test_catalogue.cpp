#include "selftest/self_test_catalogue.h"

#include "selftest/self_test_checks.h"

const std::vector<SelfTestChecks>& selfTestCatalogue() {
    static const std::vector<SelfTestChecks> catalogue{
        childProcessPortAndFeatureGateChecks,
        meetingLibraryAndNotesFolderChecks,
        serverEnvironmentAllowListChecks,
        contextFolderAndReplyBodyChecks,
        contractManifestAndProviderEnvironmentChecks,
        serverSettingMappingChecks,
        proofGateAndRedactionChecks,
        managedPathChecks,
        providerHealthGateChecks,
        whisperAndInPlaceStateChecks,
        inPlaceWorkspaceChecks,
        clipboardReceiptChecks,
        maintenanceReceiptChecks,
        lifecycleLockChecks,
        cursorProbeChecks,
        reviewAudioRouteAndHeldMemberChecks,
        heldGroupSummaryAndNamingChecks,
        recentMessagesSliceAndMediaReferenceChecks,
        recentMessageNormalisationChecks,
        mediaTransferChecks,
        pairingTokenAndEmailRedactionChecks,
        meetingRowAndLibraryProjectionChecks,
        searchHitProjectionChecks,
        sessionRowAndDroppedProjectionChecks,
        sessionIndexDropAndListCacheChecks,
        sessionKeywordSearchChecks,
        idleMeetingWorkOverlayAndSyncRowChecks,
    };
    return catalogue;
}
