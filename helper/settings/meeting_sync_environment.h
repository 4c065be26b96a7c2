#pragma once
// The environment of a program run from the server's scripts folder (the meeting sync and the
// learning scripts): what the helper runs with, overlaid by what the server is configured with,
// so that the scripts see the server's folders and keys, and the scripts folder the helper found.

#include <optional>
#include <string>

#include "frame/environment.h"

// `base` with every entry of `launchAgent` set over it, then KIV_SCRIPTS_DIR set to
// `liveScriptsDir` trimmed, unless that is blank.
Environment meetingSyncChildEnvironment(const Environment& base, const Environment& launchAgent,
                                        const std::optional<std::string>& liveScriptsDir);
