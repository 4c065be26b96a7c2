#pragma once
// The workspace test on an X11 desktop, on any connection: the window's _NET_WM_DESKTOP against the
// root window's _NET_CURRENT_DESKTOP, both kept by the window manager (EWMH); 0xFFFFFFFF puts a
// window on every workspace.

#include <optional>
#include <xcb/xcb.h>

// None when either property is unset (no window manager that keeps workspaces).
std::optional<bool> x11WindowOnCurrentWorkspace(xcb_connection_t* connection, xcb_window_t window);
