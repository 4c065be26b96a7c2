#pragma once
// What another program (the helper) may ask of kiv-launchd inside its own process, the one header
// of the service manager it includes: the report verbs answered from the shared job state, and
// what of the desktop's start-up entry keeps the next login from loading the agents. Everything
// else (the jobs, their store, writing the entry) is the service manager's own, reached by running
// the program.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// --- The report verbs ---------------------------------------------------------------------------

// The report verbs (print, print-disabled, list) answered inside a caller's own process: they only
// read the shared job state, so a caller that asks often need not start kiv-launchd for each
// question. The answer is exactly what running kiv-launchd with the same arguments and environment
// would give.
struct ReportAnswer {
    int exitStatus = 0;
    // Standard output followed by standard error, as a caller capturing both would read them.
    std::string output;
};

// Runs the command line for `user` against the job store that `environment` locates; nothing when
// it does not name a report verb, since every other verb changes jobs and belongs to kiv-launchd.
// A store kept locked longer than `lockWait` fails the report as the program's failure to lock
// would (status 5), so that a caller is never held up longer than it would wait for the program.
// A job whose supervisor was lost gets a new one, as the program's report would give it: `program`
// is the kiv-launchd executable that supervisor runs.
std::optional<ReportAnswer> answerReport(const std::vector<std::string>& arguments,
                                         const std::map<std::string, std::string>& environment, uid_t user,
                                         std::chrono::milliseconds lockWait, const std::filesystem::path& program);

// --- The start-up entry that runs the login step (autostart_entry.h) -----------------------------

// "<home>/.config/autostart/kiv-launchd.desktop".
std::filesystem::path autostartEntryPath(const std::filesystem::path& home);

enum class AutostartEntryState {
    missing,
    on,
    // In its "[Desktop Entry]" group the last Hidden is true or the last X-GNOME-Autostart-enabled
    // is false, as a desktop session reads it: the session does not run it.
    turnedOff,
    // Not a regular file (a folder, a broken link), or too large to be an entry of ours.
    unreadable,
    // On, but the last Exec line of that group names by its absolute path a program that is not an
    // executable file there, so the session starts nothing.
    programMissing,
};

// The program the entry's last Exec line of its "[Desktop Entry]" group runs, taken apart as a
// desktop session does; nothing without a readable entry or such a line.
std::optional<std::string> autostartEntryProgram(const std::filesystem::path& home);

// What keeps the next desktop login from loading the agent lists that wait for the login step: the
// entry's state when that is not on; nothing when no list waits or the entry will run.
std::optional<AutostartEntryState> loginStepProblem(const std::filesystem::path& home);
