#pragma once
// Whether a window stands on the workspace the user looks at now. Qt says whether a window is shown
// and whether it is minimised, but a window on another workspace may still count as shown (and, with
// a compositing window manager, as exposed); only the desktop knows which workspace is in front.

#include <optional>

class QWindow;

// True or false where the desktop tells (an X11 window manager that keeps workspaces), none where it
// does not (no window manager, a single workspace, Wayland, offscreen).
std::optional<bool> isOnCurrentWorkspace(const QWindow& window);
