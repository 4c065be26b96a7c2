#pragma once
// Asks the desktop to show a window on every workspace. Call before the window is first shown;
// where the desktop offers no such request (Wayland, offscreen) nothing happens.

class QWindow;

void showOnAllWorkspaces(QWindow& window);
