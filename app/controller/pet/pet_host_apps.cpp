// The pet's reach into the desktop's applications: which one shows a coding agent's process, and
// bringing it forward in full.
#include "controller/pet/pet_state.h"
#include "jump/host_app_resolution.h"

std::optional<HostApp> PetState::resolveHostApp(ProcessID pid) const {
    const DesktopServices& desktop = services_.desktop;
    if (!desktop.processes || !desktop.hostApps) return std::nullopt;
    return host_app_resolution::resolveHostApp(*desktop.processes, *desktop.hostApps, pid);
}

bool PetState::activateProcess(ProcessID pid) {
    const DesktopServices& desktop = services_.desktop;
    if (!desktop.processes || !desktop.hostApps) return false;
    return host_app_resolution::activateProcess(*desktop.processes, *desktop.hostApps, pid);
}
