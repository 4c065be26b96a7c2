#pragma once
// The name the running window manager gives itself (EWMH's supporting window check), so that what
// only one desktop needs is done there alone.

#include <QString>
#include <xcb/xcb.h>

// The window manager's _NET_WM_NAME, read from the window the root's _NET_SUPPORTING_WM_CHECK
// names when that window names itself too (else it is a dead manager's left-over); empty without
// one. At most 256 bytes of the name are read.
QString x11WindowManagerName(xcb_connection_t* connection);
