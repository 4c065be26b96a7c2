#pragma once
// The swap of the detached update process: it waits for the application to quit, then puts the
// staged folder in the installed one's place so that the installed path always names a whole
// application, and puts the previous one back when the new one fails its check in place.

#include <filesystem>
#include <vector>

#include "platform/running_executable.h"

class KivControlHelper;

// Installs the update "pending.json" names into the application folder `live` and replies
// "Installed Kiv Control <version>". Every failure is thrown; see the update folder's records.
void swapStagedApp(KivControlHelper& helper, const std::filesystem::path& live);

// Whether the application in `bundle` still runs, watched by process id and start time. The first
// question finds its processes; later ones follow those, looking afresh once they have all ended.
class RunningAppWatch {
public:
    explicit RunningAppWatch(const std::filesystem::path& bundle);
    bool running();

private:
    std::filesystem::path executable_;
    std::vector<RunningProgram> watched_;
    bool scanned_ = false;
};
