#pragma once
// The check groups of the self-test, one per topic, in the order the run evaluates them.

class SelfTestRun;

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
void lifecycleLockChecks(SelfTestRun& run);
void cursorProbeChecks(SelfTestRun& run);
