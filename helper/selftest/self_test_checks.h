/*
 * Declares free functions that share one shape: each takes the run by reference, returns nothing
 * and leaves its verdicts in that run. The forward declaration of SelfTestRun is enough for these
 * signatures, so a caller includes the class's own header only where it uses the run. Groups work
 * on the same helper and its home folder, so files that one group writes or removes there are
 * visible to the groups called after it.
 */
#pragma once
// The check groups of the self-test, one per topic, in the order the run evaluates them.

class SelfTestRun;

// Besides its checks, this group creates the operations tree under the helper's home.
void childProcessPortAndFeatureGateChecks(SelfTestRun& run);
void meetingLibraryAndNotesFolderChecks(SelfTestRun& run);
void serverEnvironmentAllowListChecks(SelfTestRun& run);
void contextFolderAndReplyBodyChecks(SelfTestRun& run);
void contractManifestAndProviderEnvironmentChecks(SelfTestRun& run);
void serverSettingMappingChecks(SelfTestRun& run);
void proofGateAndRedactionChecks(SelfTestRun& run);
void managedPathChecks(SelfTestRun& run);
void providerHealthGateChecks(SelfTestRun& run);
void whisperAndInPlaceStateChecks(SelfTestRun& run);
void inPlaceWorkspaceChecks(SelfTestRun& run);
void clipboardReceiptChecks(SelfTestRun& run);
void maintenanceReceiptChecks(SelfTestRun& run);
// Call this with the mutation lock free: the group takes the lock itself and counts on a second
// acquisition throwing while the first is held.
void lifecycleLockChecks(SelfTestRun& run);
void cursorProbeChecks(SelfTestRun& run);
void reviewAudioRouteAndHeldMemberChecks(SelfTestRun& run);
void heldGroupSummaryAndNamingChecks(SelfTestRun& run);
void recentMessagesSliceAndMediaReferenceChecks(SelfTestRun& run);
void recentMessageNormalisationChecks(SelfTestRun& run);
void mediaTransferChecks(SelfTestRun& run);
// Leaves the home without its server configuration file, because the last token case deletes it.
void pairingTokenAndEmailRedactionChecks(SelfTestRun& run);
void meetingRowAndLibraryProjectionChecks(SelfTestRun& run);
void searchHitProjectionChecks(SelfTestRun& run);
void sessionRowAndDroppedProjectionChecks(SelfTestRun& run);
void sessionIndexDropAndListCacheChecks(SelfTestRun& run);
void sessionKeywordSearchChecks(SelfTestRun& run);
void idleMeetingWorkOverlayAndSyncRowChecks(SelfTestRun& run);
void meetingSyncBoundAndRestartBlockerChecks(SelfTestRun& run);
void strandedAndOrphanedCaptureChecks(SelfTestRun& run);
void sessionProcessLivenessChecks(SelfTestRun& run);
void claudeTurnActivityChecks(SelfTestRun& run);
void petTurnStateChecks(SelfTestRun& run);
void peerRowTimeChecks(SelfTestRun& run);
void cachedLivenessOverlayChecks(SelfTestRun& run);
void codexRolloutLookupAndTurnMarkerChecks(SelfTestRun& run);
void codexAndCursorPetRowChecks(SelfTestRun& run);
void serverStateFieldChecks(SelfTestRun& run);
void serverSentEventFrameChecks(SelfTestRun& run);
void transcriptResolutionAndTailChecks(SelfTestRun& run);
void claudeDesktopTabTitleChecks(SelfTestRun& run);
void processArgumentBufferChecks(SelfTestRun& run);
