#pragma once
// Whether the desktop alone decides where the application's windows stand and which is above:
// a Wayland client can neither keep a window above the others nor choose its place, so there the
// pet is an ordinary window that the desktop places.

bool desktopPlacesWindowsItself();
