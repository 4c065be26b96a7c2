// On Linux the service manager is kiv-launchd, installed beside the helper executable and found
// through /proc/self/exe: argv[0] is whatever the caller of the helper chose to pass.

#include "platform/process_table.h"
#include "platform/service_manager.h"

ServiceManager ServiceManager::platform() {
    auto executable = currentExecutablePath();
    if (!executable) return ServiceManager(std::filesystem::path());
    return ServiceManager(executable->parent_path() / "kiv-launchd");
}
