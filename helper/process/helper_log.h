#pragma once
// The helper log ("control.log"), opened to append the output of a program the helper starts with
// logging: bounded as every appended log is (kiv_common/bounded_log.h), so that the minute's
// check, which appends its whole reply, never fills the disk, and a reply cut short by a full disk
// is ended before the next one follows it. What no bounded log can be is moved out of its way
// first (log_obstacles.h), and a log that still cannot be written gives way to the null device, as
// kiv-launchd's runs do: a logged run never fails on its log.

#include "kiv_common/owned_descriptor.h"

class KivControlHelper;

// The log open for appending, in the folder the caller made sure of, as kiv-launchd opens it for
// the server's jobs (kiv_common/log_opening.h: created private when missing, moved aside first when
// full, its cut last line ended, judged by the file it opened); the null device, the reply saying
// so, where it cannot be opened or is no file of this user's.
OwnedDescriptor openHelperLogForAppend(const KivControlHelper& helper);
