#pragma once
// The check groups of the self-test, one function each, declared in the order the run evaluates them.

class SelfTestRun;

void reviewAudioRouteAndHeldMemberChecks(SelfTestRun& run);
void heldGroupSummaryAndNamingChecks(SelfTestRun& run);
void recentMessagesSliceAndMediaReferenceChecks(SelfTestRun& run);
void recentMessageNormalisationChecks(SelfTestRun& run);
void mediaTransferChecks(SelfTestRun& run);
void pairingTokenAndEmailRedactionChecks(SelfTestRun& run);
void meetingRowAndLibraryProjectionChecks(SelfTestRun& run);
void searchHitProjectionChecks(SelfTestRun& run);
void sessionRowAndDroppedProjectionChecks(SelfTestRun& run);
void sessionIndexDropAndListCacheChecks(SelfTestRun& run);
void sessionKeywordSearchChecks(SelfTestRun& run);
void idleMeetingWorkOverlayAndSyncRowChecks(SelfTestRun& run);
