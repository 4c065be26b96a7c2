#pragma once
// The helper log ("control.log"), opened to append the output of a program the helper starts with
// logging: bounded as every appended log is (kiv_common/bounded_log.h), so that the minute's
// check, which appends its whole reply, never fills the disk, and a reply cut short by a full disk
// is ended before the next one follows it.

#include <filesystem>

// The log open for appending (created private when missing, moved aside first when full, its cut
// last line ended), a descriptor the caller closes; below zero when it cannot be opened, errno
// saying why.
int openHelperLogForAppend(const std::filesystem::path& log);
