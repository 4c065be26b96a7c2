#pragma once
// Programs the update starts and leaves running: the swap process, which must outlive the helper
// run and the application that asked for it, and the reopened application. Each starts a session
// of its own, holds none of its starter's pipes and writes to the helper log.

#include <filesystem>
#include <sys/types.h>

#include "frame/environment.h"

class KivControlHelper;

// Starts `executable` with `arguments` (without the program itself) and the helper's environment:
// standard input from /dev/null, output and errors appended to "control.log" (made 0600 when
// missing), in a new session. Not waited for. Throws HelperError "Could not start the updater.".
pid_t spawnDetached(const KivControlHelper& helper, const std::filesystem::path& executable,
                    const Arguments& arguments);

// Starts the application in `bundle` again; does nothing under a test home, and a failure to start
// is ignored (the user can open it).
void reopenControlApp(const KivControlHelper& helper, const std::filesystem::path& bundle);
