// Opens the helper log for appending (helper_log.h).

#include "process/helper_log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "kiv_common/bounded_log.h"
#include "process/log_obstacles.h"

OwnedDescriptor openHelperLogForAppend(const KivControlHelper& helper) {
    const std::filesystem::path& log = helper.paths().helperLog();
    if (makeWayForALog(helper, log, "the Kiv Control log")) {
        rotateLogIfFull(log);
        // Read too, so that its last byte can be looked at.
        constexpr int appending = O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC;
        OwnedDescriptor descriptor(::open(log.c_str(), O_RDWR | appending, 0600));
        if (descriptor.get() < 0 && errno == EACCES) descriptor = OwnedDescriptor(::open(log.c_str(), O_WRONLY | appending, 0600));
        if (descriptor.get() >= 0) {
            endCutLine(descriptor.get());
            return descriptor;
        }
        const std::string reason = std::strerror(errno);
        helper.noteForTheReply("The Kiv Control log " + helper.redactPath(log.string()) + " could not be opened (" +
                               reason + "), so the output of the programs this run started was not kept.");
    }
    OwnedDescriptor nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (nowhere.get() < 0) throw HelperError("Could not open the null device for a program's output.");
    return nowhere;
}
