#pragma once
// "meeting-sync-now": runs the server workspace's meeting sync script once, on demand, through the
// scripts' own launcher, unless the server reports meeting work. It never forces the script, so
// the deletions a sync proposes are never committed without the user.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "frame/environment.h"

class KivControlHelper;

// The longest the script may run, in seconds.
inline constexpr double meetingSyncTimeout = 900;

struct MeetingSyncTooling {
    std::string launcher;
    std::string script;
    bool operator==(const MeetingSyncTooling&) const = default;
};

// "kiv_python" (an executable) and "sync_meetings.py" (any existing file) directly in the trimmed
// scripts folder, which must be absolute. Throws, in this order, when the folder is blank or
// relative, the launcher is missing or cannot run, or the script is missing.
MeetingSyncTooling meetingSyncTooling(const std::optional<std::string>& scriptsDir,
                                      const std::function<bool(const std::string&)>& fileExists,
                                      const std::function<bool(const std::string&)>& isExecutable);

// Exactly the script path: never a forcing option.
Arguments meetingSyncArguments(const std::string& script);

// The reply message of a run that exited 0: its last line holding more than blanks and tabs, as
// printed, else "Meeting sync finished".
std::string meetingSyncFinishedMessage(const std::string& output);
// The failure of a run that exited otherwise: its last 8 non-empty lines, else "Meeting sync failed.".
std::string meetingSyncFailureMessage(const std::string& output);

void emitMeetingSyncNow(const KivControlHelper& helper);
