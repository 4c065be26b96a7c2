#pragma once
// Asks the desktop to leave a window out of its task lists, pagers and window switchers, or to
// list it again: the pet floats beside the user's work and the tray's panel is a popup at its icon,
// no windows to switch to, while the plain window that stands in for a missing tray is the
// application's one window and is listed. Call before each show of the window, since a window
// manager drops the request when the window is hidden, and again once it is shown where Qt may
// have made its native window anew on the way (after a change of its window flags); where the
// desktop offers no such request (Wayland, offscreen) nothing happens.

class QWindow;

void listInTaskLists(QWindow& window, bool listed);
