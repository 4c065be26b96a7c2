#pragma once
// The file a job's standard output or error goes to, opened by its supervisor before a run is
// forked (and again by the log's relay when it replaces a full log) as every appended log is
// (kiv_common/log_opening.h): without blocking, and only as a regular file of this user or a
// character device (the null device, a terminal). A FIFO, socket or folder at a log path then
// neither holds the supervisor nor leaves a forked run waiting in its open: a run no list names,
// which would start the job the moment anything read the FIFO.

#include <string>

#include "kiv_common/log_opening.h"

// A log open for appending, or none: no path was given, or it cannot be opened (a missing folder,
// no permission), and the run writes to the null device instead, as launchd's would.
OpenedLog openLogFile(const std::string& path);
