#pragma once
// Bringing the helper's launch agents into launchd and taking the server out again. Writing an
// agent changes only its file; these are the steps that make launchd act on it.

#include "launch/launchd_control.h"

class KivControlHelper;

// The longest loadService and unloadService may take: a service-manager call each (enable, then
// bootstrap or kickstart; bootout).
inline constexpr double kLoadServiceSeconds = 2 * kLaunchctlTimeoutSeconds;
inline constexpr double kUnloadServiceSeconds = kLaunchctlTimeoutSeconds;

// Makes way for the server job's logs (process/log_obstacles.h) before launchd starts a run of it:
// a folder or a link there would keep the server from starting, or its log from being bounded.
void makeWayForTheServersLogs(const KivControlHelper& helper);

// Makes way for the recovery job's log, the helper log (process/log_obstacles.h), before launchd
// opens it for a run: a load does so, and so does each check for the runs after it, since launchd
// runs the check with its output lost while a folder stands there.
void makeWayForTheRecoveryLog(const KivControlHelper& helper);

// Enables the server job, then starts it (its logs' way made first): kickstart when launchd has it loaded (with -k when
// `forceRestart`), else bootstrap of the property list. Does not wait for the server. Throws
// "launchd could not enable Kiv: ", "launchd could not start Kiv: " or "launchd could not install
// Kiv: " followed by launchctl's output.
void loadService(const KivControlHelper& helper, bool forceRestart);

// Boots the server job out when it is loaded; nothing otherwise. The property list and the
// enabled state stay. Throws "launchd could not stop Kiv: " followed by launchctl's output.
void unloadService(const KivControlHelper& helper);

// Writes the recovery agent, enables it and loads it afresh (its log's way made first) (booted out first when loaded), so
// launchd runs it at once from the new file. A loaded job whose file already held these bytes is
// kept as it is: booting it out only to load the same again would leave no recovery job at all
// when the second step cannot be recorded (a full disk), and nothing would run the minute's check
// until a repair. It is loaded afresh all the same when the login step's startup entry is missing
// or names a program that is gone, since the load is what writes that entry back. Stops at the first failure: "Could not enable the recovery controller: ", "Could
// not refresh the recovery controller: " or "Could not install the recovery controller: " followed
// by launchctl's output; the next install or repair runs every step again.
void installRecoveryLaunchAgent(const KivControlHelper& helper);

// Loads the recovery agent as the login step would: when its list lies on disk and it is neither
// loaded nor disabled (after a reboot or a logout, before the login step has run), so that Start
// brings back the minute's check with the server. Nothing is written. Throws "Could not install the
// recovery controller: " followed by launchctl's output.
void loadRecoveryAgentWaitingForLogin(const KivControlHelper& helper);
