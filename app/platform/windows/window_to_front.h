#pragma once
// Asks the desktop for a shown window as a pager asks on the user's behalf: moved onto the
// workspace the user looks at when the desktop keeps it on another, then activated. Qt's own
// activation goes as the application's wish, which a window manager may leave on its workspace.
// Where the desktop offers no such request (Wayland, offscreen) nothing happens.

class QWindow;

void askWindowToFront(QWindow& window);
