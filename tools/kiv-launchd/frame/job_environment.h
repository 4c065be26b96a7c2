#pragma once
// The environment a job runs with: what a per-user service manager gives every job, the graphical
// session's variables (the "gui" domain stands for that session), then the property list's own
// entries, which win.

#include <map>
#include <string>

using EnvironmentMap = std::map<std::string, std::string>;

// `caller` is the environment of the kiv-launchd invocation that loads the job; only HOME and the
// session variables (DISPLAY, WAYLAND_DISPLAY, XAUTHORITY, XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS)
// are taken from it. USER, LOGNAME and SHELL come from the user database.
EnvironmentMap loadedEnvironment(const EnvironmentMap& jobEntries, const EnvironmentMap& caller);

// The current process's environment as a map.
EnvironmentMap currentEnvironment();
