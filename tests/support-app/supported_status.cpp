/*
 * Starts from a default ServerStatus and turns on the support flags set below; its other fields
 * keep their defaults.
 */
#include "support-app/supported_status.h"

namespace support_app {

ServerStatus everySwitchableFeatureSupported() {
    ServerStatus status;
    status.backgroundJobsSupported = true;
    status.meetingPreviewSupported = true;
    status.threadAttachSupported = true;
    status.videoUploadV2Supported = true;
    status.idleMetalHqSupported = true;
    status.adaptiveAudioCleanupSupported = true;
    return status;
}

}  // namespace support_app
