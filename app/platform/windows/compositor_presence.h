#pragma once
// Whether a compositing manager draws the desktop: without one an X server shows a window's
// transparent pixels black, so a window with see-through parts must be shaped instead.

#include <xcb/xcb.h>

// On X11 a compositing manager owns the selection _NET_WM_CM_S<screen>.
bool x11CompositorRuns(xcb_connection_t* connection, int screen);

// For the display the application runs on: the X11 answer there; on any other display (Wayland,
// offscreen) windows are composited.
bool desktopCompositorRuns();
