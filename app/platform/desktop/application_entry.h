#pragma once
// The application's entry in the user's applications folder, by which a desktop names and draws
// its windows: GNOME's shell on Wayland finds a window's entry by its app id ("<id>.desktop" in an
// applications folder), as task lists on X11 find it by the windows' instance name
// (StartupWMClass). It is written at each start where it differs, so that it names the
// executable that runs and the icon of this build.

#include <optional>

#include "platform/desktop/desktop_entry.h"

// Names the application to the desktop: its desktop file name, which Qt gives its Wayland windows
// as their app id and which names the entry.
void nameApplicationForDesktop();

// Writes the entry in `place`; nothing, or the sentence that says why it could not be written.
std::optional<QString> keepApplicationEntry(const DesktopEntryPlace& place);
// The same for this user: $XDG_DATA_HOME/applications (by default ~/.local/share/applications),
// the running executable and the icon in the user's icon theme folder.
std::optional<QString> keepThisUsersApplicationEntry(std::function<QImage()> drawIcon);
