#pragma once
// The workspace test on an X11 desktop, on any connection: the window's _NET_WM_DESKTOP against the
// root window's _NET_CURRENT_DESKTOP, both kept by the window manager (EWMH); 0xFFFFFFFF puts a
// window on every workspace. The same bookkeeping moves a window to the workspace in front.

#include <optional>
#include <xcb/xcb.h>

// None when either property is unset (no window manager that keeps workspaces).
std::optional<bool> x11WindowOnCurrentWorkspace(xcb_connection_t* connection, xcb_window_t window);
// Asks the window manager to move a window that stands on another workspace to the one in front
// (the _NET_WM_DESKTOP request, as a pager sends it); true when it was asked. Nothing is asked of a
// window on every workspace or of a desktop that keeps none.
bool x11MoveToCurrentWorkspace(xcb_connection_t* connection, xcb_window_t window);
