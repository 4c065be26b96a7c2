#pragma once
// The desktop session's start-up entry that runs "kiv-launchd login", as the resident service manager
// loads a user's agents at each login: "<home>/.config/autostart/kiv-launchd.desktop". It exists
// while agent lists do. An entry already there keeps every line but its Exec lines, which follow
// the kiv-launchd that bootstraps (its folder may have moved since); one the user turned off
// (Hidden=true or X-GNOME-Autostart-enabled=false) stays off and is never removed either.

#include <filesystem>
#include <optional>
#include <string>

// What a caller reads of the entry (its path, its state, its program, the login step's problem) is
// declared with what the helper may ask in-process.
#include "kiv_launchd_in_process.h"

// The folder the login step loads: "<home>/Library/LaunchAgents".
std::filesystem::path launchAgentsFolder(const std::filesystem::path& home);

// Writes the entry, running `program`; an entry there already only gets `program` into its Exec
// line when it names another. What went wrong, if anything.
std::optional<std::string> installAutostartEntry(const std::filesystem::path& home, const std::filesystem::path& program);

// The entry's state, as a desktop session reads it.
AutostartEntryState autostartEntryState(const std::filesystem::path& home);

// Removes the entry once no agent list is left in the launch agents folder, unless the user turned
// it off (that choice must survive the next install); what went wrong, if anything.
std::optional<std::string> removeUnusedAutostartEntry(const std::filesystem::path& home);

// The text of the entry for `program`; nothing when the path cannot be written into an Exec line.
std::optional<std::string> autostartEntryText(const std::filesystem::path& program);
