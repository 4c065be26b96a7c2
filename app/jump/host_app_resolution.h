#pragma once
// From a coding agent's process id to the application that shows it: the walks up its ancestry
// and the two strengths of bringing an application forward. Each walk examines the process and at
// most eleven ancestors, never steps to the kernel or the init process, and stops at a loop.

#include <optional>

#include "platform/other_apps/host_apps.h"
#include "platform/system/process_table.h"

namespace host_app_resolution {

inline constexpr int walkPasses = 12;
// A parent below this (the kernel's 0, init's 1) ends a walk.
inline constexpr ProcessID lowestParent = 2;

// The nearest regular application among the process and its ancestors; else the application the
// process itself is, of whatever kind; else none.
std::optional<HostApp> resolveHostApp(const ProcessTable& table, const HostApps& apps, ProcessID pid);
// The name of the highest process of the examined chain whose name could be read.
std::optional<QString> lastAncestorName(const ProcessTable& table, ProcessID pid);
// Unhides, restores minimised windows and brings the topmost window forward; no reopen event.
bool activateHostAppQuietly(HostApps& apps, const HostApp& app);
// Unhides, sends the reopen event when the application has an identifier, restores minimised
// windows and brings every window forward.
bool activateRunningApp(HostApps& apps, const HostApp& app);
// The full activation of the process's host application; false when there is none.
bool activateProcess(const ProcessTable& table, HostApps& apps, ProcessID pid);

}  // namespace host_app_resolution
