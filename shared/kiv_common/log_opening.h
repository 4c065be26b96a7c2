#pragma once
// The one way a log that something appends to (the helper's control.log, a job's output) is
// opened, shared by the helper and kiv-launchd, which append to the same control.log: without
// blocking, and judged by the file it opened rather than by what stood at the path a moment
// before, so that a path replaced in between (a FIFO that would hold the writer, a link to a file
// no rotation bounds, another user's file) is still refused.

#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

#include "kiv_common/owned_descriptor.h"

struct OpenedLog {
    // Open for appending (and reading where this user may, so that a cut line can be ended), or -1.
    OwnedDescriptor descriptor{-1};
    // What stands at the path when it takes no log ("a FIFO", "a symbolic link", "a file of another
    // user"); nothing when it was opened, or could not be for `error`.
    std::optional<std::string> refusedKind;
    // The errno of an open that failed (a missing folder, no permission); 0 otherwise.
    int error = 0;
};

// Opens `log` to append, moved aside first when full (rotateLogIfFull) and created with
// `creationMode` when missing, its cut last line ended (endCutLine). It takes a regular file of
// this user, or a character device (the null device, a terminal) however named; a symbolic link is
// followed only to a character device: through one to a file (or to nothing, which the open would
// create) the appender would write where no rotation bounds the log, since the rotation moves
// only a file of its own. The descriptor it returns blocks as a file the caller opened would.
OpenedLog openLogForAppending(const std::filesystem::path& log, mode_t creationMode);
