#pragma once
// The file a job's standard output or error goes to, opened by its supervisor before a run is
// forked (and again by the log's relay when it replaces a full log): without blocking, and only as
// a regular file or a character device (the null device, a terminal). A FIFO, socket or folder at a
// log path then neither holds the supervisor nor leaves a forked run waiting in its open: a run no
// list names, which would start the job the moment anything read the FIFO. A symbolic link is
// followed only to a character device: one to a file would be written through and never bounded.

#include <optional>
#include <string>

#include "kiv_common/owned_descriptor.h"

// A log open for appending, or none: no path was given, or it cannot be opened (a missing folder,
// no permission), and the run writes to the null device instead, as launchd's would.
struct LogFile {
    OwnedDescriptor descriptor{-1};
    // What stands at the path when it is neither a regular file nor a character device ("a FIFO").
    std::optional<std::string> refusedKind;
};

LogFile openLogFile(const std::string& path);
