#pragma once
// The desktop session's start-up entry that runs "kiv-launchd login", as the resident service manager
// loads a user's agents at each login: "<home>/.config/autostart/kiv-launchd.desktop". It exists
// while agent lists do. An entry already there keeps every line but its Exec lines, which follow
// the kiv-launchd that bootstraps (its folder may have moved since); one the user turned off
// (Hidden=true or X-GNOME-Autostart-enabled=false) stays off and is never removed either.

#include <filesystem>
#include <optional>
#include <string>

std::filesystem::path autostartEntryPath(const std::filesystem::path& home);

// The folder the login step loads: "<home>/Library/LaunchAgents".
std::filesystem::path launchAgentsFolder(const std::filesystem::path& home);

// Writes the entry, running `program`; an entry there already only gets `program` into its Exec
// line when it names another. What went wrong, if anything.
std::optional<std::string> installAutostartEntry(const std::filesystem::path& home, const std::filesystem::path& program);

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
AutostartEntryState autostartEntryState(const std::filesystem::path& home);

// The program the entry's last Exec line of its "[Desktop Entry]" group runs, taken apart as a
// desktop session does; nothing without a readable entry or such a line.
std::optional<std::string> autostartEntryProgram(const std::filesystem::path& home);

// What keeps the next desktop login from loading the agent lists that wait for the login step: the
// entry's state when that is not on; nothing when no list waits or the entry will run.
std::optional<AutostartEntryState> loginStepProblem(const std::filesystem::path& home);

// Removes the entry once no agent list is left in the launch agents folder, unless the user turned
// it off (that choice must survive the next install); what went wrong, if anything.
std::optional<std::string> removeUnusedAutostartEntry(const std::filesystem::path& home);

// The text of the entry for `program`; nothing when the path cannot be written into an Exec line.
std::optional<std::string> autostartEntryText(const std::filesystem::path& program);
