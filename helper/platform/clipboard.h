#pragma once
// The desktop clipboard the pairing token is copied to, reached through the platform's clipboard
// programs: one replaces the clipboard's text with what it reads on standard input, the other
// prints the text. The helper runs them with argument lists, never through a shell, and hands a
// secret over on standard input only, never on a command line.

#include <functional>
#include <optional>
#include <string>

#include "frame/environment.h"

// Each list starts with the program's path.
struct ClipboardPrograms {
    Arguments copy;
    Arguments paste;
    bool operator==(const ClipboardPrograms&) const = default;
};

// Finds a tool by name (the helper's findExecutable); nothing when it is absent.
using ExecutableFinder = std::function<std::optional<std::string>(const std::string&)>;

// The clipboard programs of this desktop session, or nothing when it offers none ("no clipboard").
std::optional<ClipboardPrograms> clipboardPrograms(const Environment& environment, const ExecutableFinder& find);
