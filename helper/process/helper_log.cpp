// Opens the helper log for appending (helper_log.h).

#include "process/helper_log.h"

#include <cstring>
#include <fcntl.h>
#include <string>

#include "frame/helper_error.h"
#include "frame/kiv_control_helper.h"
#include "kiv_common/log_opening.h"
#include "process/log_obstacles.h"

OwnedDescriptor openHelperLogForAppend(const KivControlHelper& helper) {
    const std::filesystem::path& log = helper.paths().helperLog();
    if (makeWayForALog(helper, log, "the Kiv Control log")) {
        OpenedLog opened = openLogForAppending(log, 0600);
        if (opened.descriptor.get() >= 0) return std::move(opened.descriptor);
        const std::string reason = opened.refusedKind ? "it is " + *opened.refusedKind : std::strerror(opened.error);
        helper.noteForTheReply("The Kiv Control log " + helper.redactPath(log.string()) + " could not be opened (" +
                               reason + "), so the output of the programs this run started was not kept.");
    }
    OwnedDescriptor nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (nowhere.get() < 0) throw HelperError("Could not open the null device for a program's output.");
    return nowhere;
}
