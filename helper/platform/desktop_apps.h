#pragma once
// Whether a coding agent's desktop app is installed, and how the application finds its window.
// On macOS an app is its bundle under /Applications with its bundle identifier; other platforms
// map each bundle to the program its package installs and the window class of its windows.

#include <filesystem>
#include <optional>
#include <string>

#include "frame/environment.h"

struct DesktopAppCandidate {
    std::string bundlePath;  // "/Applications/Cursor.app"
    std::string bundleId;    // "com.todesktop.230313mzl4w4u92"
};

struct InstalledDesktopApp {
    // What the application launches or activates: the bundle path, or the program's path.
    std::string path;
    // What identifies the app's windows: the bundle identifier, or the X11 window class.
    std::string bundleId;
};

// The candidate as installed on this machine, or nothing. `home` is the account's home folder.
std::optional<InstalledDesktopApp> installedDesktopApp(const DesktopAppCandidate& candidate,
                                                       const std::filesystem::path& home,
                                                       const Environment& environment);

// Whether an application with this bundle identifier is installed. On Linux: a desktop entry named
// the identifier plus ".desktop", a regular file, in the XDG applications folders (`home`'s
// ".local/share" when $XDG_DATA_HOME is unset).
bool isApplicationInstalled(const std::string& bundleId, const std::filesystem::path& home,
                            const Environment& environment);
