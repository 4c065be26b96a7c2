// On Linux the service manager kiv-launchd is found beside the helper executable (see
// ServiceManager::platform), so a copy of the helper elsewhere needs its own kiv-launchd.

#include "platform/helper_companions.h"

const std::vector<std::string>& helperCompanionPrograms() {
    static const std::vector<std::string> programs{"kiv-launchd"};
    return programs;
}
