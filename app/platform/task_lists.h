#pragma once
// Asks the desktop to leave a window out of its task lists, pagers and window switchers: the pet
// floats beside the user's work and is no window to switch to. Call before each show of the
// window, since a window manager drops the request when the window is hidden; where the desktop
// offers no such request (Wayland, offscreen) nothing happens.

class QWindow;

void keepOutOfTaskLists(QWindow& window);
