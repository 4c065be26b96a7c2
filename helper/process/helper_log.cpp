// Opens the helper log for appending (helper_log.h).

#include "process/helper_log.h"

#include <fcntl.h>

#include "kiv_common/bounded_log.h"

int openHelperLogForAppend(const std::filesystem::path& log) {
    rotateLogIfFull(log);
    // Read too, so that its last byte can be looked at.
    const int descriptor = ::open(log.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor >= 0) endCutLine(descriptor);
    return descriptor;
}
